// Every text the window can show fits its box in the face actually chosen: no character is cut off, a
// message wraps at its blanks, and a Distance stays on one line, drawn smaller where it must be, because
// broken across two lines it would read as two numbers. Also run at a scale factor of 2.
#include "MainWindow.h"
#include "WindowTestSupport.h"
#include "WrappingLabel.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>
#include <QtMath>

class TextFitTest : public QObject
{
    Q_OBJECT
private slots:
    void labelShowsAllOfItsText_data();
    void labelShowsAllOfItsText();
    void distanceIsDrawnOnOneLine_data();
    void distanceIsDrawnOnOneLine();
    void buttonsShowTheirText();
    void newBoxHoldsALineOfItsFont();
};

namespace {

// Where `label` puts ink for its text: the pixels of its picture that differ from its picture with no text,
// in device pixels, and how many rows hold any.
struct Ink
{
    QRect rect;
    int rows = 0;
};

Ink InkOf(WrappingLabel& label)
{
    const QString text = label.text();
    label.setText(QString());
    const QImage blank = label.grab().toImage();
    label.setText(text);
    const QImage drawn = label.grab().toImage();
    Ink ink;
    for (int y = 0; y < drawn.height(); ++y) {
        bool inked = false;
        for (int x = 0; x < drawn.width(); ++x) {
            if (drawn.pixel(x, y) != blank.pixel(x, y)) {
                ink.rect |= QRect(x, y, 1, 1);
                inked = true;
            }
        }
        ink.rows += inked ? 1 : 0;
    }
    return ink;
}

// `text` in `font` on one line of `width`, its glyphs within it.
bool FitsOneLine(const QString& text, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    const QRect ink = metrics.tightBoundingRect(text);
    return metrics.horizontalAdvance(text) <= width && ink.left() >= 0 && ink.right() < width;
}

// One line of `label`'s text as a text layout of its width breaks it, in the font it draws, with the rectangle
// its glyphs cover in the label.
struct Line
{
    QString text;
    QRect ink;
};

QList<Line> LaidOut(const WrappingLabel& label)
{
    const QFont drawn = label.drawnFont();
    QTextLayout layout(label.text(), drawn);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const QRect contents = label.contentsRect();
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(contents.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    const QFontMetrics metrics(drawn);
    QList<Line> lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const QString part = label.text().mid(line.textStart(), line.textLength());
        // The glyphs begin after the blanks the line begins with, and end before those it ends with.
        qsizetype first = 0;
        while (first < part.size() && part[first] == QLatin1Char(' '))
            ++first;
        const QString visible = part.mid(first).trimmed();
        const int x = qRound(line.cursorToX(line.textStart() + static_cast<int>(first)));
        const QPoint origin = contents.topLeft() + QPoint(x, qRound(line.y() + line.ascent()));
        lines.append({part, visible.isEmpty() ? QRect() : metrics.tightBoundingRect(visible).translated(origin)});
    }
    return lines;
}

// Whether the ink `drawn` (device pixels) is that of `lines` (in the label's pixels), give or take a pixel of
// smoothing: nothing dropped and nothing drawn elsewhere.
bool InkIsOf(const QRect& drawn, const QList<Line>& lines, qreal scale)
{
    QRect said;
    for (const Line& line : lines)
        said |= line.ink;
    const QRect scaled(said.topLeft() * scale, said.size() * scale);
    const int slack = qCeil(scale) + 1;
    return scaled.adjusted(-slack, -slack, slack, slack).contains(drawn) &&
           drawn.adjusted(-slack, -slack, slack, slack).contains(scaled);
}

} // namespace

void TextFitTest::labelShowsAllOfItsText_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mostLines");

    QTest::newRow("instruction") << "Label3"
                                 << "Highlight MDL file, enter new   Distance value, click SEND. " << 2;
    QTest::newRow("New:") << "Label2"
                          << "New:" << 1;
    QTest::newRow("Current:") << "Label1"
                              << "Current:" << 1;
    // Every text the result label shows: the widest Distances in both forms, each on one line, and each
    // message, which may wrap.
    for (const char* text : {"-2147483648", " 2147483647", "2147483647", "-1000000000", " 0"})
        QTest::newRow(text) << "Label4" << text << 1;
    for (const char* text :
         {"Not TAVO", "Cannot read", "Write failed", "Not sent", "Out of range", "Not ready", "Not as shown"})
        QTest::newRow(text) << "Label4" << text << 2;
}

void TextFitTest::labelShowsAllOfItsText()
{
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(int, mostLines);

    MainWindow window;
    QVERIFY(ShowActive(window));
    auto* control = Find<WrappingLabel>(window, label.toLatin1().constData());
    control->setText(text);

    const QList<Line> lines = LaidOut(*control);
    QVERIFY(!lines.isEmpty());
    QVERIFY2(lines.size() <= mostLines, qPrintable(QString::number(lines.size())));
    // Text with blanks inside wraps at them in the label's own font; only a single word is ever drawn smaller.
    if (text.trimmed().contains(QLatin1Char(' ')))
        QCOMPARE(control->drawnFont(), control->font());
    QString shown;
    const QFontMetrics metrics(control->drawnFont());
    for (const Line& line : lines) {
        shown += line.text;
        const QString visible = line.text.trimmed();
        if (visible.isEmpty())
            continue;
        // The glyphs of the line lie inside the label; trailing blanks may hang past its edge.
        QVERIFY2(control->rect().contains(line.ink), qPrintable(QStringLiteral("'%1' covers %2,%3 %4x%5 in %6x%7")
                                                                    .arg(line.text)
                                                                    .arg(line.ink.x())
                                                                    .arg(line.ink.y())
                                                                    .arg(line.ink.width())
                                                                    .arg(line.ink.height())
                                                                    .arg(control->width())
                                                                    .arg(control->height())));
        QVERIFY(metrics.horizontalAdvance(visible) <= control->width());
    }
    // The lines together are the text: nothing dropped, nothing repeated; and what the label drew is them.
    QCOMPARE(shown, text);
    const QRect ink = InkOf(*control).rect;
    const qreal scale = control->devicePixelRatioF();
    QVERIFY(QRect(QPoint(0, 0), control->size() * scale).contains(ink));
    QVERIFY2(
        InkIsOf(ink, lines, scale),
        qPrintable(QStringLiteral("ink %1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
}

void TextFitTest::distanceIsDrawnOnOneLine_data()
{
    QTest::addColumn<QString>("text");

    // Every width from one character to eleven, in each form a Distance takes: as read, as sent with its
    // leading blank, and negative.
    for (int digits = 1; digits <= 10; ++digits) {
        const QString positive = QStringLiteral("2147483647").left(digits);
        for (const QString& text :
             {positive, QLatin1Char(' ') + positive, QLatin1Char('-') + QStringLiteral("2147483648").left(digits)})
            QTest::newRow(qPrintable(QLatin1Char('\'') + text + QLatin1Char('\''))) << text;
    }
}

void TextFitTest::distanceIsDrawnOnOneLine()
{
    QFETCH(QString, text);

    MainWindow window;
    QVERIFY(ShowActive(window));
    auto* label = Find<WrappingLabel>(window, "Label4");
    // The same text at the label's own size, in a box wide enough for it.
    WrappingLabel wide(text, &window);
    wide.setFont(label->font());
    wide.setContentsMargins(label->contentsMargins());
    wide.setGeometry(QRect(QPoint(0, 0), QSize(label->width() * 4, label->height())));
    const QRect fullSize = InkOf(wide).rect;
    QCOMPARE(wide.drawnFont(), label->font());

    label->setText(text);
    const Ink drawnInk = InkOf(*label);
    const QRect ink = drawnInk.rect;
    const QString where = QStringLiteral("ink %1,%2 %3x%4 in %5x%6 at %7 points")
                              .arg(ink.x())
                              .arg(ink.y())
                              .arg(ink.width())
                              .arg(ink.height())
                              .arg(label->width())
                              .arg(label->height())
                              .arg(label->drawnFont().pointSizeF());

    // One band of rows, one text line, and every column of it clear of the box's edges.
    QVERIFY2(drawnInk.rows > 0, qPrintable(where));
    QVERIFY2(drawnInk.rows == ink.height(), qPrintable(where));
    const qreal scale = label->devicePixelRatioF();
    const QRect box(QPoint(0, 0), label->size() * scale);
    QVERIFY2(box.adjusted(1, 1, -1, -1).contains(ink), qPrintable(where));

    // Laid out in the font drawn, the text is one line, covering the ink in the picture.
    const QList<Line> lines = LaidOut(*label);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().text, text);
    const QRect said = lines.first().ink;
    QVERIFY2(label->rect().contains(said), qPrintable(where));
    QVERIFY2(QRect(said.topLeft() * scale, said.size() * scale).adjusted(-1, -1, 1, 1).contains(ink),
             qPrintable(where));

    // The same face throughout; smaller only where the label's own size would not fit, and then no more
    // than a point smaller than would.
    const QFont drawn = label->drawnFont();
    QCOMPARE(drawn.family(), label->font().family());
    QCOMPARE(drawn.weight(), label->font().weight());
    QCOMPARE(drawn.italic(), label->font().italic());
    const int width = label->contentsRect().width();
    if (FitsOneLine(text, label->font(), width)) {
        QCOMPARE(drawn, label->font());
        QCOMPARE(ink.size(), fullSize.size());
    } else {
        QVERIFY2(drawn.pointSizeF() < label->font().pointSizeF(), qPrintable(where));
        QVERIFY2(ink.width() < fullSize.width() && ink.height() <= fullSize.height(), qPrintable(where));
        QFont larger = drawn;
        larger.setPointSizeF(drawn.pointSizeF() + 1);
        QVERIFY2(!FitsOneLine(text, larger, width), qPrintable(where));
    }
}

void TextFitTest::buttonsShowTheirText()
{
    MainWindow window;
    QVERIFY(ShowActive(window));
    for (const char* name : {"Command1", "Command2"}) {
        auto* button = Find<QPushButton>(window, name);
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QRect ink = QFontMetrics(button->font()).boundingRect(button->text());
        QVERIFY2(ink.width() <= contents.width(), name);
        QVERIFY2(QFontMetrics(button->font()).capHeight() <= contents.height(), name);
    }
}

void TextFitTest::newBoxHoldsALineOfItsFont()
{
    MainWindow window;
    QVERIFY(ShowActive(window));
    auto* text1 = Find<QLineEdit>(window, "Text1");
    QVERIFY(text1->minimumSizeHint().height() <= text1->height());
}

QTEST_MAIN(TextFitTest)
#include "TextFitTest.moc"

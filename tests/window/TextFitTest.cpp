// Every text the window can show fits its box in the face actually chosen: no character is cut off, a
// long number wraps onto a second line rather than losing digits. Also run at a scale factor of 2.
#include "MainWindow.h"
#include "WindowTestSupport.h"
#include "WrappingLabel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

class TextFitTest : public QObject
{
    Q_OBJECT
private slots:
    void labelShowsAllOfItsText_data();
    void labelShowsAllOfItsText();
    void buttonsShowTheirText();
    void newBoxHoldsALineOfItsFont();
};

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
    // Every text the result label shows: the widest Distances in both forms, and each message.
    for (const char* text : {"-2147483648", " 2147483647", "2147483647", "-1000000000", " 0", "Not TAVO", "Cannot read",
                             "Write failed", "Not sent", "Out of range", "Not ready"})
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

    const QList<WrappingLabel::Line> lines = control->lines();
    QVERIFY(!lines.isEmpty());
    QVERIFY2(lines.size() <= mostLines, qPrintable(QString::number(lines.size())));
    QString shown;
    const QFontMetrics metrics(control->font());
    for (const WrappingLabel::Line& line : lines) {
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
    // The lines together are the text: nothing dropped, nothing repeated.
    QCOMPARE(shown, text);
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

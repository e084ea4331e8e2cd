// The window's frame and every control's place, font, colours, state and tab order, against the layout worked out
// by hand and against the window's table.
#include "HandWorkedLayout.h"
#include "MainWindow.h"
#include "TwipsRect.h"
#include "WindowFont.h"
#include "WindowTable.h"
#include "WindowTestSupport.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScreen>
#include <QSet>

#include <cmath>

namespace {

// The resolution the window's screen has in this run: the offscreen screen's 96 dpi, or the one QT_FONT_DPI
// gives it in a run with Qt's own scaling off. With that scaling on, Qt would turn a higher resolution into
// a device pixel ratio, and the window would still convert at 96 dpi.
int ScreenDpi()
{
    const bool scalingOff = qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING") &&
                            qEnvironmentVariableIntValue("QT_ENABLE_HIGHDPI_SCALING") == 0;
    const int fontDpi = qEnvironmentVariableIntValue("QT_FONT_DPI");
    return scalingOff && fontDpi > 0 ? fontDpi : 96;
}

// Twips to pixels, edge by edge, with the resolution of the screen the window is on.
QRect ExpectedRect(const QWidget& window, int left, int top, int width, int height)
{
    const auto px = [](int twips, int dpi) { return static_cast<int>(std::lround(twips * dpi / 1440.0)); };
    const int dx = window.logicalDpiX();
    const int dy = window.logicalDpiY();
    return QRect(QPoint(px(left, dx), px(top, dy)), QPoint(px(left + width, dx) - 1, px(top + height, dy) - 1));
}

QRect Rect(const handworked::Box& box)
{
    return QRect(box.left, box.top, box.width, box.height);
}

QString Latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

const layout::Control* TableRow(const QString& name)
{
    for (const layout::Control& row : layout::Controls)
        if (Latin1(row.name) == name)
            return &row;
    return nullptr;
}

// The text a control shows: a label's, a button's or a line edit's; null for the lists, which show what
// they read.
QString ShownText(QWidget* control)
{
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    return QString();
}

} // namespace

class LayoutTest : public QObject
{
    Q_OBJECT
private slots:
    void frame();
    void icon_data();
    void icon();
    void controls_data();
    void controls();
    void controlsFollowTheTable();
    void tabOrder();
    void noTwoControlsOverlap();
    void colours();
    void buttonsAreNeverDefault();
};

void LayoutTest::frame()
{
    // The frame worked out by hand: at 96 dpi (the offscreen screen) 15 twips to the pixel, at 144 dpi 10.
    const QMap<int, QRect> frames{{96, Rect(handworked::FrameAt96)}, {144, Rect(handworked::FrameAt144)}};
    const int dpi = ScreenDpi();
    QVERIFY2(frames.contains(dpi), "no frame worked out for this resolution");

    MainWindow window;
    QVERIFY(ShowActive(window));
    QCOMPARE(window.logicalDpiX(), dpi);
    QCOMPARE(window.logicalDpiY(), dpi);
    QCOMPARE(window.devicePixelRatio(), 1.0);
    QCOMPARE(window.geometry(), ExpectedRect(window, 108, 360, 4332, 4620));
    QCOMPARE(window.geometry(), frames.value(dpi));
    QCOMPARE(QRect(layout::Window.client.left, layout::Window.client.top, layout::Window.client.width,
                   layout::Window.client.height),
             Rect(handworked::FrameTwips));
    QCOMPARE(window.minimumSize(), window.size());
    QCOMPARE(window.maximumSize(), window.size());

    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags.testFlag(Qt::Window));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    for (const Qt::WindowType absent : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint,
                                        Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
        QVERIFY2(!flags.testFlag(absent), QByteArray::number(absent, 16).constData());

    QCOMPARE(window.font().family(), WindowFontFamily());
    QCOMPARE(window.font().pointSizeF(), 7.8);
    QCOMPARE(window.font().weight(), QFont::Bold);
    QCOMPARE(window.objectName(), QStringLiteral("vespran"));
    QCOMPARE(window.windowTitle(), QStringLiteral("VESPRAN - TAVO Model View Utility"));
}

void LayoutTest::icon_data()
{
    QTest::addColumn<int>("size");    // logical pixels
    QTest::addColumn<qreal>("ratio"); // device pixels to the logical pixel
    QTest::addColumn<int>("drawn");   // the size of the picture whose pixels are shown

    for (const int size : {16, 32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QStringLiteral("%1 x %1").arg(size))) << size << 1.0 << size;
    // On a screen with twice the pixels the larger pictures serve, not the small ones scaled up.
    QTest::newRow("16 x 16 at ratio 2") << 16 << 2.0 << 32;
    QTest::newRow("32 x 32 at ratio 2") << 32 << 2.0 << 64;
    QTest::newRow("64 x 64 at ratio 2") << 64 << 2.0 << 128;
}

void LayoutTest::icon()
{
    QFETCH(int, size);
    QFETCH(qreal, ratio);
    QFETCH(int, drawn);

    MainWindow window;
    const QIcon icon = window.windowIcon();
    QVERIFY(icon.availableSizes().contains(QSize(drawn, drawn)));
    const QPixmap pixmap = icon.pixmap(QSize(size, size), ratio);
    QCOMPARE(pixmap.devicePixelRatio(), ratio);
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(drawn, drawn));
    const QImage picture =
        QImage(QStringLiteral(":/icons/vespran-%1.png").arg(drawn)).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(image == picture);

    QSet<QRgb> colours;
    bool transparent = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // A mask, not a blend: every pixel is either fully there or fully transparent.
            QVERIFY(qAlpha(pixel) == 0 || qAlpha(pixel) == 255);
            if (qAlpha(pixel) == 0)
                transparent = true;
            else
                colours.insert(pixel);
        }
    }
    QVERIFY(transparent);
    QVERIFY(colours.size() <= 16);
    QVERIFY(colours.size() > 2);
}

void LayoutTest::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QRect>("at96");  // the same box in pixels, worked out by hand at 96 dpi
    QTest::addColumn<QRect>("at144"); // and at 144 dpi
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");

    for (const handworked::Control& control : handworked::Controls)
        QTest::newRow(control.name) << QString::fromLatin1(control.name) << Rect(control.twips) << Rect(control.at96)
                                    << Rect(control.at144) << control.points
                                    << (control.text != nullptr ? QString::fromLatin1(control.text) : QString())
                                    << control.enabled;
}

void LayoutTest::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(QRect, at96);
    QFETCH(QRect, at144);
    QFETCH(double, points);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    const QMap<int, QRect> pixels{{96, at96}, {144, at144}};
    QVERIFY2(pixels.contains(ScreenDpi()), "no box worked out for this resolution");

    // The table itself, against the layout worked out here.
    const layout::Control* row = TableRow(name);
    QVERIFY(row != nullptr);
    QCOMPARE(QRect(row->box.left, row->box.top, row->box.width, row->box.height), twips);
    QCOMPARE(row->points, points);
    QCOMPARE(Latin1(row->text), text.isNull() ? QString() : text);
    QCOMPARE(row->enabled, enabled);

    MainWindow window;
    QVERIFY(ShowActive(window));
    auto* control = Find<QWidget>(window, name.toLatin1().constData());
    QCOMPARE(control->geometry(), ExpectedRect(window, twips.x(), twips.y(), twips.width(), twips.height()));
    QCOMPARE(control->geometry(), pixels.value(ScreenDpi()));
    QVERIFY(control->isVisible());
    QCOMPARE(control->isEnabled(), enabled);

    const QFont font = control->font();
    QCOMPARE(font.family(), WindowFontFamily());
    QCOMPARE(font.pointSizeF(), points);
    QCOMPARE(font.weight(), QFont::Bold);
    QVERIFY(!font.italic());
    QVERIFY(!font.underline());
    QVERIFY(!font.strikeOut());

    if (!text.isNull()) {
        if (auto* label = qobject_cast<QLabel*>(control)) {
            QCOMPARE(label->text(), text);
            QVERIFY(label->wordWrap());
            QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
            QCOMPARE(label->frameShape(), QFrame::NoFrame);
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            QCOMPARE(button->text(), text);
        } else {
            QCOMPARE(qobject_cast<QLineEdit*>(control)->text(), text);
        }
        QVERIFY2(!text.contains(u'&'), "no access keys");
    }

    // Nothing moves or resizes the controls: a resize request for the window is refused.
    window.resize(window.width() + 50, window.height() + 50);
    QCOMPARE(control->geometry(), ExpectedRect(window, twips.x(), twips.y(), twips.width(), twips.height()));
}

// Every row of the table as the window shows it, so that neither a window's own figure nor a control left
// out of the table goes unseen.
void LayoutTest::controlsFollowTheTable()
{
    const QPalette system = QGuiApplication::palette();
    MainWindow window;
    QVERIFY(ShowActive(window));
    QCOMPARE(window.geometry(), TwipsRect(window, layout::Window.client));
    QCOMPARE(window.palette().color(QPalette::Window),
             QColor(layout::Window.background.red, layout::Window.background.green, layout::Window.background.blue));
    QCOMPARE(window.font().pointSizeF(), layout::Window.points);

    for (const layout::Control& row : layout::Controls) {
        const QByteArray name = QByteArray(row.name.data(), static_cast<qsizetype>(row.name.size()));
        auto* control = Find<QWidget>(window, name.constData());
        QVERIFY2(control->geometry() == TwipsRect(window, row.box), name.constData());
        QCOMPARE(control->font().pointSizeF(), row.points);
        QCOMPARE(control->font().family(), WindowFontFamily());
        QCOMPARE(control->font().bold(), layout::Window.bold);
        QCOMPARE(control->isEnabled(), row.enabled);
        QCOMPARE(control->focusPolicy() != Qt::NoFocus, layout::TakesFocus(row.kind));

        switch (row.kind) {
        case layout::ControlKind::PushButton:
            QVERIFY(qobject_cast<QPushButton*>(control));
            break;
        case layout::ControlKind::TextBox:
            QVERIFY(qobject_cast<QLineEdit*>(control));
            break;
        case layout::ControlKind::DriveList:
            QVERIFY(qobject_cast<DriveList*>(control));
            break;
        case layout::ControlKind::DirList:
            QVERIFY(qobject_cast<DirList*>(control));
            break;
        case layout::ControlKind::FileList:
            QVERIFY(qobject_cast<FileList*>(control));
            break;
        case layout::ControlKind::Label:
            QVERIFY(qobject_cast<QLabel*>(control));
            break;
        }
        if (!ShownText(control).isNull())
            QCOMPARE(ShownText(control), Latin1(row.text));

        switch (row.background.source) {
        case layout::BackgroundSource::Toolkit:
            if (row.kind == layout::ControlKind::Label)
                QVERIFY(!control->autoFillBackground());
            else
                QCOMPARE(control->palette().color(QPalette::Active, QPalette::Base),
                         system.color(QPalette::Active, QPalette::Base));
            break;
        case layout::BackgroundSource::SystemWindow:
            QCOMPARE(control->palette().color(QPalette::Button), system.color(QPalette::Window));
            break;
        case layout::BackgroundSource::Fixed: {
            const layout::Rgb& rgb = row.background.colour;
            QCOMPARE(control->palette().color(QPalette::Window), QColor(rgb.red, rgb.green, rgb.blue));
            QVERIFY(control->autoFillBackground());
            break;
        }
        }
    }
}

// The order Tab moves the focus in, from Drive1 round to Drive1 again, skipping the labels, which take no
// focus.
void LayoutTest::tabOrder()
{
    QStringList expected;
    for (const char* name : handworked::TabOrder)
        expected.append(QString::fromLatin1(name));
    QStringList fromTable;
    for (const layout::Control* row : layout::InTabOrder())
        if (layout::TakesFocus(row->kind))
            fromTable.append(Latin1(row->name));
    QCOMPARE(fromTable, expected);

    MainWindow window;
    QStringList chain;
    QWidget* first = Find<QWidget>(window, "Drive1");
    QWidget* widget = first;
    do {
        if (widget->parentWidget() == &window && (widget->focusPolicy() & Qt::TabFocus))
            chain.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != first && chain.size() <= expected.size());
    QCOMPARE(chain, expected);
}

void LayoutTest::noTwoControlsOverlap()
{
    MainWindow window;
    QList<QWidget*> controls;
    for (QObject* child : window.children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->objectName().isEmpty())
            controls.append(widget);
    QCOMPARE(controls.size(), 10);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QVERIFY(window.rect().contains(controls[i]->geometry()));
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                     qPrintable(controls[i]->objectName() + " and " + controls[j]->objectName()));
    }
}

void LayoutTest::colours()
{
    const QColor grey(192, 192, 192);
    const QPalette system = QGuiApplication::palette();
    MainWindow window;
    QVERIFY(ShowActive(window));
    QCOMPARE(window.palette().color(QPalette::Window), grey);
    QVERIFY(window.autoFillBackground());
    QCOMPARE(window.palette().color(QPalette::WindowText), system.color(QPalette::WindowText));

    for (const char* name : {"Label1", "Label2", "Label3"}) {
        auto* label = Find<QLabel>(window, name);
        QCOMPARE(label->palette().color(QPalette::Window), grey);
        QVERIFY(label->autoFillBackground());
        QCOMPARE(label->palette().color(QPalette::WindowText), system.color(QPalette::WindowText));
    }
    // The result label has the default background of a label: none of its own over the window's grey.
    QVERIFY(!Find<QLabel>(window, "Label4")->autoFillBackground());
    for (const char* name : {"Command1", "Command2"}) {
        auto* button = Find<QPushButton>(window, name);
        QCOMPARE(button->palette().color(QPalette::Button), system.color(QPalette::Window));
        QCOMPARE(button->palette().color(QPalette::ButtonText), system.color(QPalette::ButtonText));
    }
    // The New box and the lists keep the toolkit's colours.
    for (const char* name : {"Text1", "Drive1", "Dir1", "File1"})
        QCOMPARE(Find<QWidget>(window, name)->palette().color(QPalette::Active, QPalette::Base),
                 system.color(QPalette::Active, QPalette::Base));

    // What is drawn: the window's grey shows between the controls.
    const QImage image = window.grab().toImage();
    QCOMPARE(image.pixelColor(2, image.height() - 2), grey);
}

void LayoutTest::buttonsAreNeverDefault()
{
    MainWindow window;
    for (const char* name : {"Command1", "Command2"}) {
        auto* button = Find<QPushButton>(window, name);
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
}

QTEST_MAIN(LayoutTest)
#include "LayoutTest.moc"

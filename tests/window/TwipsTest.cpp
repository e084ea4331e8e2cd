// The table's twips as Qt rectangles: TwipsRect converts through the widget's own logical resolution, each
// direction with its own, and gives the rectangle whose right and bottom are the last pixel inside the box.
// The conversion's rounding is tested without the toolkit, in both builds (tests/layout).
#include "TwipsRect.h"
#include "WindowTestSupport.h"

namespace {

// A widget on a screen of the given resolution, as TwipsRect reads it: through the widget's logical dpi.
class OnScreenOf : public QWidget
{
public:
    OnScreenOf(int dpiX, int dpiY) : dpiX_(dpiX), dpiY_(dpiY) {}

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        if (metric == PdmDpiX)
            return dpiX_;
        if (metric == PdmDpiY)
            return dpiY_;
        return QWidget::metric(metric);
    }

private:
    int dpiX_;
    int dpiY_;
};

} // namespace

class TwipsTest : public QObject
{
    Q_OBJECT
private slots:
    void boxes_data();
    void boxes();
};

// The window's frame, as MainWindow places it: 108, 360, 4332 by 4620 twips.
void TwipsTest::boxes_data()
{
    QTest::addColumn<int>("dpiX");
    QTest::addColumn<int>("dpiY");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QRect>("pixels");

    const QRect frame(108, 360, 4332, 4620);
    QTest::newRow("96 dpi") << 96 << 96 << frame << QRect(7, 24, 289, 308);
    QTest::newRow("144 dpi") << 144 << 144 << frame << QRect(11, 36, 433, 462);
    // Each direction with its own resolution.
    QTest::newRow("144 by 120 dpi") << 144 << 120 << frame << QRect(11, 30, 433, 385);
    QTest::newRow("120 by 144 dpi") << 120 << 144 << frame << QRect(9, 36, 361, 462);
    // Edges on half pixels at 144 dpi: the left edge at 0.5 and the right at 2.5 round up to 1 and 3.
    QTest::newRow("144 dpi, edges on halves") << 144 << 144 << QRect(5, 5, 20, 20) << QRect(1, 1, 2, 2);
}

void TwipsTest::boxes()
{
    QFETCH(int, dpiX);
    QFETCH(int, dpiY);
    QFETCH(QRect, twips);
    QFETCH(QRect, pixels);
    const OnScreenOf widget(dpiX, dpiY);
    QCOMPARE(widget.logicalDpiX(), dpiX);
    QCOMPARE(widget.logicalDpiY(), dpiY);
    QCOMPARE(TwipsRect(widget, {twips.x(), twips.y(), twips.width(), twips.height()}), pixels);
}

QTEST_MAIN(TwipsTest)
#include "TwipsTest.moc"

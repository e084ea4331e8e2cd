// Twips to pixels at the screen resolutions desktops use besides 96 dpi: each length rounded on its own,
// halves away from zero, and boxes rounded edge by edge so that boxes that meet in twips meet in pixels.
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
    void lengths_data();
    void lengths();
    void boxes_data();
    void boxes();
    void boxesThatMeetInTwipsMeetInPixels_data();
    void boxesThatMeetInTwipsMeetInPixels();
};

void TwipsTest::lengths_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");

    // 120 dpi: 12 twips to the pixel.
    QTest::newRow("120 dpi, an inch") << 120 << 1440 << 120;
    QTest::newRow("120 dpi, a pixel") << 120 << 12 << 1;
    QTest::newRow("120 dpi, just under half a pixel") << 120 << 5 << 0;
    QTest::newRow("120 dpi, half a pixel") << 120 << 6 << 1;
    QTest::newRow("120 dpi, one and a half") << 120 << 18 << 2;
    QTest::newRow("120 dpi, the list's width") << 120 << 2772 << 231;
    // 144 dpi: 10 twips to the pixel.
    QTest::newRow("144 dpi, an inch") << 144 << 1440 << 144;
    QTest::newRow("144 dpi, half a pixel") << 144 << 5 << 1;
    QTest::newRow("144 dpi, two and a half") << 144 << 25 << 3;
    QTest::newRow("144 dpi, the window's left") << 144 << 108 << 11;
    QTest::newRow("144 dpi, the window's width") << 144 << 4332 << 433;
    // 192 dpi: 7.5 twips to the pixel.
    QTest::newRow("192 dpi, an inch") << 192 << 1440 << 192;
    QTest::newRow("192 dpi, two pixels") << 192 << 15 << 2;
    QTest::newRow("192 dpi, 1.47 pixels") << 192 << 11 << 1;
    QTest::newRow("192 dpi, 1.6 pixels") << 192 << 12 << 2;
    QTest::newRow("192 dpi, the window's left") << 192 << 108 << 14;
    QTest::newRow("192 dpi, the list's width") << 192 << 2772 << 370;
    QTest::newRow("192 dpi, nothing") << 192 << 0 << 0;
}

void TwipsTest::lengths()
{
    QFETCH(int, dpi);
    QFETCH(int, twips);
    QFETCH(int, pixels);
    const layout::TwipsToPixels convert(dpi, dpi);
    QCOMPARE(convert.x(twips), pixels);
    QCOMPARE(convert.y(twips), pixels);
}

// The window's frame, as MainWindow places it: 108, 360, 4332 by 4620 twips.
void TwipsTest::boxes_data()
{
    QTest::addColumn<int>("dpiX");
    QTest::addColumn<int>("dpiY");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QRect>("pixels");

    const QRect frame(108, 360, 4332, 4620);
    QTest::newRow("96 dpi") << 96 << 96 << frame << QRect(7, 24, 289, 308);
    QTest::newRow("120 dpi") << 120 << 120 << frame << QRect(9, 30, 361, 385);
    QTest::newRow("144 dpi") << 144 << 144 << frame << QRect(11, 36, 433, 462);
    QTest::newRow("192 dpi") << 192 << 192 << frame << QRect(14, 48, 578, 616);
    // Each direction with its own resolution.
    QTest::newRow("144 by 120 dpi") << 144 << 120 << frame << QRect(11, 30, 433, 385);
    // Edges on half pixels at 144 dpi: the left edge at 0.5 and the right at 2.5 round up to 1 and 3.
    QTest::newRow("144 dpi, edges on halves") << 144 << 144 << QRect(5, 5, 20, 20) << QRect(1, 1, 2, 2);
    // Edges at 0.4 and 1.7 pixels round to 0 and 2, so the box is 2 pixels wide though 13 twips are 1.3.
    QTest::newRow("144 dpi, edges rounded, not the width") << 144 << 144 << QRect(4, 4, 13, 13) << QRect(0, 0, 2, 2);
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

void TwipsTest::boxesThatMeetInTwipsMeetInPixels_data()
{
    QTest::addColumn<int>("dpi");
    for (const int dpi : {96, 120, 144, 192})
        QTest::newRow(qPrintable(QStringLiteral("%1 dpi").arg(dpi))) << dpi;
}

// Side by side and one above the other, with every edge from 0 to 300 twips: the next box begins on the
// pixel after the last one of the first, with no pixel shared and none left out.
void TwipsTest::boxesThatMeetInTwipsMeetInPixels()
{
    QFETCH(int, dpi);
    const OnScreenOf widget(dpi, dpi);
    for (int edge = 0; edge <= 300; ++edge) {
        for (int width = 1; width <= 40; ++width) {
            const QRect first = TwipsRect(widget, {edge, edge, width, width});
            const QRect beside = TwipsRect(widget, {edge + width, edge, 25, width});
            const QRect below = TwipsRect(widget, {edge, edge + width, width, 25});
            QVERIFY2(first.right() + 1 == beside.left() && first.bottom() + 1 == below.top(),
                     qPrintable(QStringLiteral("edge %1, width %2").arg(edge).arg(width)));
            QVERIFY(!first.intersects(beside));
            QVERIFY(!first.intersects(below));
        }
    }
}

QTEST_MAIN(TwipsTest)
#include "TwipsTest.moc"

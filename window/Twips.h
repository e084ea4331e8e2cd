// Window geometry is given in twips, 1440 to the inch, converted with the screen's logical resolution so
// that the layout keeps its proportions with the fonts, which are given in points.
#pragma once

#include <QRect>
#include <QWidget>

#include <cmath>

class Twips
{
public:
    explicit Twips(const QWidget& widget)
        : pixelsPerTwipX_(widget.logicalDpiX() / 1440.0), pixelsPerTwipY_(widget.logicalDpiY() / 1440.0)
    {
    }

    int x(int twips) const { return static_cast<int>(std::lround(twips * pixelsPerTwipX_)); }
    int y(int twips) const { return static_cast<int>(std::lround(twips * pixelsPerTwipY_)); }

    // Each edge is rounded on its own, so boxes that meet in twips meet in pixels and none overlap.
    QRect rect(int left, int top, int width, int height) const
    {
        return QRect(QPoint(x(left), y(top)), QPoint(x(left + width) - 1, y(top + height) - 1));
    }

private:
    double pixelsPerTwipX_;
    double pixelsPerTwipY_;
};

// The table's boxes in twips as Qt rectangles on the screen `widget` is on, at its logical resolution.
#pragma once

#include "TwipsToPixels.h"

#include <QRect>
#include <QWidget>

inline QRect TwipsRect(const QWidget& widget, const layout::TwipsBox& twips)
{
    const layout::PixelBox box = layout::TwipsToPixels(widget.logicalDpiX(), widget.logicalDpiY()).box(twips);
    // QRect's right and bottom are the last column and row inside the box.
    return QRect(QPoint(box.left, box.top), QPoint(box.right - 1, box.bottom - 1));
}

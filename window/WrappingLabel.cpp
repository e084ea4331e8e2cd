#include "WrappingLabel.h"

#include "ResultFit.h"

#include <QPainter>
#include <QTextLayout>

namespace {

void LayOut(QTextLayout& layout, qreal width)
{
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

// `text` in `font` lays out as one line of `width` with its glyphs inside it.
bool FitsOneLine(const QString& text, const QFont& font, int width)
{
    QTextLayout layout(text, font);
    LayOut(layout, width);
    const QRect ink = QFontMetrics(font).tightBoundingRect(text);
    return layout.lineCount() == 1 && ink.left() >= 0 && ink.right() < width;
}

// `font` at `points`, where `own` is its own size.
QFont AtSize(const QFont& font, qreal own, qreal points)
{
    if (points == own)
        return font;
    QFont sized = font;
    sized.setPointSizeF(points);
    return sized;
}

// The font the label draws `text` in: the same face at the size Label4's rule gives (ResultFit.h).
QFont FontFor(const QString& text, const QFont& font, int width)
{
    const qreal own = QFontInfo(font).pointSizeF();
    const double points = layout::ResultPoints(text.toUtf8().toStdString(), own, [&](double size) {
        return FitsOneLine(text, AtSize(font, own, size), width);
    });
    return AtSize(font, own, points);
}

} // namespace

WrappingLabel::WrappingLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QFont WrappingLabel::drawnFont() const
{
    return FontFor(text(), font(), contentsRect().width());
}

void WrappingLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    QTextLayout layout(text(), drawnFont());
    LayOut(layout, contentsRect().width());
    layout.draw(&painter, contentsRect().topLeft());
}

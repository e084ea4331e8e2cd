#include "WrappingLabel.h"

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

// The font the label draws `text` in. A single word (a Distance, with or without its leading blank) broken
// across lines would read as two numbers, so where one does not fit a line of `font` it is drawn in the same
// face at the largest size, in quarter points, that does. Text with blanks inside wraps at them instead.
QFont FontFor(const QString& text, const QFont& font, int width)
{
    const QString word = text.trimmed();
    if (word.isEmpty() || word.contains(QLatin1Char(' ')))
        return font;
    constexpr qreal Step = 0.25;
    QFont fitted = font;
    qreal points = QFontInfo(font).pointSizeF();
    while (!FitsOneLine(text, fitted, width) && points > Step) {
        points -= Step;
        fitted.setPointSizeF(points);
    }
    return fitted;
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

QList<WrappingLabel::Line> WrappingLabel::lines() const
{
    const QFont drawn = drawnFont();
    QTextLayout layout(text(), drawn);
    LayOut(layout, contentsRect().width());
    const QFontMetrics metrics(drawn);
    QList<Line> result;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const QString part = text().mid(line.textStart(), line.textLength());
        const QPoint origin = contentsRect().topLeft() + QPoint(0, qRound(line.y() + line.ascent()));
        QRect ink = metrics.tightBoundingRect(part).translated(origin);
        if (part.trimmed().isEmpty())
            ink = QRect();
        result.append({part, ink});
    }
    return result;
}

void WrappingLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    QTextLayout layout(text(), drawnFont());
    LayOut(layout, contentsRect().width());
    layout.draw(&painter, contentsRect().topLeft());
}

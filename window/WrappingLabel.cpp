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

} // namespace

WrappingLabel::WrappingLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QList<WrappingLabel::Line> WrappingLabel::lines() const
{
    QTextLayout layout(text(), font());
    LayOut(layout, contentsRect().width());
    const QFontMetrics metrics(font());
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
    QTextLayout layout(text(), font());
    LayOut(layout, contentsRect().width());
    layout.draw(&painter, contentsRect().topLeft());
}

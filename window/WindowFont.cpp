#include "WindowFont.h"

#include <QFontDatabase>
#include <QStringList>

QString WindowFontFamily()
{
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString& candidate : {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")})
            if (installed.contains(candidate, Qt::CaseInsensitive))
                return candidate;
        return QStringLiteral("DejaVu Sans");
    }();
    return family;
}

QFont WindowFont(qreal pointSize)
{
    QFont font(WindowFontFamily());
    font.setPointSizeF(pointSize);
    font.setWeight(QFont::Bold);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

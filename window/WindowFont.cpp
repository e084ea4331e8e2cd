/*
 * Picks an installed family once per process and builds fonts of the requested point size from it,
 * with the weight taken from the table.
 */
#include "WindowFont.h"

#include "WindowTable.h"

#include <QFontDatabase>
#include <QStringList>

QString WindowFontFamily()
{
    // Chosen on the first call and kept, so a font installed later is not noticed until restart.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        const QString face = QString::fromLatin1(layout::Window.face.data(), layout::Window.face.size());
        for (const QString& candidate : {face, QStringLiteral("Liberation Sans")})
            if (installed.contains(candidate, Qt::CaseInsensitive))
                return candidate;
        // Returned without checking the installed list; if it is absent too, Qt substitutes
        // another font.
        return QStringLiteral("DejaVu Sans");
    }();
    return family;
}

QFont WindowFont(qreal pointSize)
{
    QFont font(WindowFontFamily());
    // Qt requires a size above zero here.
    font.setPointSizeF(pointSize);
    font.setWeight(layout::Window.bold ? QFont::Bold : QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

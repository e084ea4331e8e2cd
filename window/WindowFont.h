// The window's one face, bold at every size: "MS Sans Serif" where it is installed, else a sans face of
// similar width in which every text of the window fits its box at the same point sizes.
#pragma once

#include <QFont>
#include <QString>

// The family in use: the first of the preferred faces that is installed.
QString WindowFontFamily();

QFont WindowFont(qreal pointSize);

// The window's one face, as the window's table gives it, at every size: where that face is not installed, a
// sans face of similar width in which every text of the window fits its box at the same point sizes.
#pragma once

#include <QFont>
#include <QString>

// The family in use: the first of the preferred faces that is installed.
QString WindowFontFamily();

QFont WindowFont(qreal pointSize);

// The window's icon: one picture at each size the desktop entry installs. A picture file is read only when
// its size is first drawn, so that starting the window decodes none of them: the toolkit's own icon reads
// every file it is given at once, and most desktops ask for one or two sizes, if any.
#pragma once

#include <QIcon>

QIcon WindowIcon();

// The window's icon: one picture at each size the desktop entry installs.
#pragma once

#include <QIcon>

QIcon WindowIcon();

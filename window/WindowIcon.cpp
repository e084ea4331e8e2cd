#include "WindowIcon.h"

QIcon WindowIcon()
{
    // Each picture is read as it is added rather than when its size is first drawn: the X11 platform hands
    // the window manager every size as the window is created, so none would stay unread.
    QIcon icon;
    for (const int side : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/vespran-%1.png").arg(side), QSize(side, side));
    return icon;
}

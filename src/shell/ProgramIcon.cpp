/*
 * Gathers the compiled-in picture in eight sizes, 16 to 256 pixels, into one icon.
 */
#include "shell/ProgramIcon.h"

QIcon programIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/kelvana-%1.png").arg(size), QSize(size, size));
    return icon;
}

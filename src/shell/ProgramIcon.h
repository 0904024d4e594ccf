#pragma once

#include <QIcon>

// The program's own icon (a closed diary), compiled into the program so that the window and
// the tray show it in a build tree, a portable copy and an installed program alike. The
// desktop's menu entry names the same picture, installed into the icon theme as "kelvana".
QIcon programIcon();

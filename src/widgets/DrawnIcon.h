#pragma once

#include <QIcon>

#include <functional>

class QPainter;

// A picture the program draws itself, so that it looks the same on every desktop, with or
// without an icon theme. Drawn large (48 x 48) on a transparent ground, with smoothing, and
// shown smaller and sharp on dense screens.
inline constexpr int DrawnIconSize = 48;
QIcon DrawnIcon(const std::function<void(QPainter&)>& draw);

#pragma once

#include <QColor>
#include <QPalette>

// A colour as stored in diary.ini and T_DIARY.DAYCOLOR: 0x00BBGGRR when not negative;
// a negative value names a system colour of the desktop (see toColor).
namespace ColorValue {

inline constexpr qint32 WindowBackground = -16777211;

QColor toColor(qint32 value);
qint32 fromColor(const QColor& color);

} // namespace ColorValue

/*
 * Converts stored colour numbers to QColor and back. A non-negative value packs red, green and
 * blue into its low three bytes, red lowest. A negative value takes its low byte as a
 * system-colour index and looks it up in the application palette through a fixed role table.
 */
#include "common/ColorValue.h"

#include <QGuiApplication>

namespace {

// Negative values are 0x80000000 | index of the desktop's system colour table.
QPalette::ColorRole roleOfSystemColor(int index)
{
    switch (index) {
    case 5:
        return QPalette::Base; // window background
    case 8:
        return QPalette::Text; // window text
    case 13:
        return QPalette::Highlight;
    case 14:
        return QPalette::HighlightedText;
    case 15:
        return QPalette::Button; // button face
    case 18:
        return QPalette::ButtonText;
    case 23:
        return QPalette::ToolTipText;
    case 24:
        return QPalette::ToolTipBase;
    default:
        return QPalette::Window;
    }
}

} // namespace

namespace ColorValue {

QColor toColor(qint32 value)
{
    if (value < 0) {
        // Without a QGuiApplication the default palette answers; indices missing from the switch
        // fall back to the Window role.
        const int index = int(quint32(value) & 0xFFu);
        const QPalette palette = qGuiApp ? QGuiApplication::palette() : QPalette();
        return palette.color(QPalette::Active, roleOfSystemColor(index));
    }
    // Example: 255 gives red 255, green 0, blue 0; the top byte is ignored.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

qint32 fromColor(const QColor& color)
{
    // Alpha is dropped and the result is never negative, so a system colour comes back as its
    // current RGB value.
    return qint32(color.red()) | (qint32(color.green()) << 8) | (qint32(color.blue()) << 16);
}

} // namespace ColorValue

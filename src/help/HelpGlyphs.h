#pragma once

#include <QIcon>

// The pictures of the Help page's buttons, drawn by the program so that they look the same
// on every desktop, with or without an icon theme.
enum class HelpGlyph { Print, Find };

QIcon helpIcon(HelpGlyph glyph);

#pragma once

#include <QFont>

// The font the system really draws for `font`: the same font with the family that the font
// matching chose for its name ("Liberation Sans" for "Arial" where Arial is not installed).
// Font choosers list only installed families, so they are shown this one.
QFont UsedFont(const QFont& font);

#pragma once

#include <QIcon>

// The pictures of the day editor's command buttons, drawn by the program so that they look
// the same on every desktop, with or without an icon theme.
enum class CommandGlyph { Save, Delete, FieldColor, AddFavourite, RemoveFavourite };

QIcon commandIcon(CommandGlyph glyph);

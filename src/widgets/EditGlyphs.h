#pragma once

#include <QIcon>
#include <QPixmap>

// The pictures of the formatting bar and of the editing commands beside the text, drawn by
// the program like the other command pictures.
enum class EditGlyph {
    AlignLeft,
    AlignCenter,
    AlignRight,
    Bullets,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    Superscript,
    AddImage,
    AddLink,
    Find,
    ExternalEdit,
    EditorOptions,
};

QIcon editIcon(EditGlyph glyph);

// The small arrows at both ends of the formatting bar's title.
QPixmap foldArrow(bool down);

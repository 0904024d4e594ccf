#pragma once

class QMenu;
class QTextEdit;
class QPoint;
class Spelling;

// Puts the spelling entries at the top of a text control's context menu when the word under
// viewportPoint is misspelt: up to seven replacements, "Add to dictionary" and "Ignore". A
// replacement is one step of the undo history. Returns whether it added anything.
bool addSpellingEntries(QMenu& menu, QTextEdit& edit, const QPoint& viewportPoint, Spelling& spelling);

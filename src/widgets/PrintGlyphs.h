#pragma once

#include <QIcon>

class QString;
class QToolButton;

// The pictures of the print and preview buttons of the Diary and List pages, drawn by the
// program like the other command pictures.
enum class PrintGlyph { Print, Preview };

QIcon printIcon(PrintGlyph glyph);

// A square picture button of the command columns, named by its hint.
void setUpPrintButton(QToolButton* button, const QString& name, const QString& hint, PrintGlyph glyph);

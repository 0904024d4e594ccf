#pragma once

#include <QColor>
#include <QString>

class QTextEdit;

// What the formatting and editing commands do to the day's text. Every command acts on the
// selection, or, with nothing selected, on the format that typing at the caret takes.
namespace TextCommands {

enum class Style { Bold, Italic, Underline, StrikeOut };

// The style set of the selection is read where the selection starts (its first character, as
// the rich-text control reports it); the command's style is flipped in that set and the whole
// set is written over the selection.
void toggleStyle(QTextEdit& body, Style style);
// Alignment of the selected paragraphs.
void setAlignment(QTextEdit& body, Qt::Alignment alignment);
// The selected paragraphs become a bullet list, or stop being one when the caret's paragraph
// is a bullet already. A numbered list counts as no bullet list.
void toggleBullets(QTextEdit& body);
// Raises the selection 60 twips (3 points) above the line; nothing lowers it again.
inline constexpr int SuperscriptTwips = 60;
void raiseSelection(QTextEdit& body);
void setTextColor(QTextEdit& body, const QColor& color);
void setFontName(QTextEdit& body, const QString& family);
void setFontSize(QTextEdit& body, int points);

// The font name, size and colour of the selection, for the font boxes and the custom swatch.
struct SelectionFont
{
    QString family;
    int pointSize = 0;
    QColor color;
};
SelectionFont selectionFont(const QTextEdit& body);

// Searches forward from the end of the selection, or from the beginning of the text when
// nothing is selected, without regard to case and without wrapping around. Selects the match
// and returns true; false leaves the selection as it was.
bool findForward(QTextEdit& body, const QString& text);

// The link text of a file: blanks become "%20"; a path that needed them gets "file:///",
// any other "file://". A path that starts with "/" brings its own third slash.
QString fileLinkText(const QString& path);

} // namespace TextCommands

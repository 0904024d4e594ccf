#pragma once

#include <QList>
#include <QString>

class QWidget;

// One text that a language script can give a window: its key in the window's section
// ("btnLogin.Caption", "cmbFirstWeekDay.Items", "Caption" for the title) and the text the
// window shows now (entries of a list joined by commas, as the script writes them).
struct FormText
{
    QString key;
    QString text;
};

// Applies the active language script to a window, in the section named like the window's
// object name: the title ("Caption"), then each named control, in the order they were made,
// by "<name>.Columns.Captions", ".Caption", ".Hint", ".Name", ".Items" and ".Lines". A key that is
// missing or empty changes nothing, so texts the script lacks stay as they were. A comma
// list with fewer entries than its control has stops the translation at that control with
// "Error in Translation script!": the controls before it keep their new texts, the ones
// after it their old ones. Returns false after such a failure.
bool TranslateForm(QWidget& window);

// The texts of a window that a script can replace, as the window shows them now; of the
// controls marked as showing the user's data only the hints.
QList<FormText> FormTexts(QWidget& window);

// For controls whose text is the user's data (a title, a list of entries), not a designed
// text: a script may still address them, but a complete script need not.
void MarkAsShowingData(QWidget& control);

// For controls whose caption is given by a model that follows the language itself (the
// rating titles): the translation leaves the caption alone, the hint it still translates.
void KeepCaptionOnTranslation(QWidget& control);

// Gives a control the name a screen reader announces for it ("Text to find", "Menu colour"),
// which a language script replaces by "<name>.Name". The name says what the control is; its
// hint, if any, stays the description. Names are trimmed.
void NameForReaders(QWidget& control, const QString& name);

// Whether NameForReaders named the control: its name then no longer follows its hint.
bool HasNameForReaders(const QWidget& control);

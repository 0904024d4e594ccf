#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QLabel;
class QWidget;

// The program's three dialogs; all share the gradient look of DialogLook.
// kind: "c" confirmation (Yes/No), "w" warning (OK), anything else information (OK);
// one letter shows modally, more letters show without waiting and return true.
bool MessageDialog(const QString& text, const QString& caption, const QString& kind);
// Returns the typed text, or empty text when cancelled.
QString InputDialog(const QString& prompt, const QString& initialText, bool masked);
// The same dialog for callers that must tell a cancel from an empty answer: nothing then.
std::optional<QString> InputDialogAnswer(const QString& prompt, const QString& initialText, bool masked);
// items is a comma list; returns the chosen entry or empty text. The entry reading `selected`
// starts selected, else the first.
QString ChoiceDialog(const QString& prompt, const QString& items, const QString& selected = QString());
// The chooser of a file to save into, in the Documents folder, for files of one kind: suffix
// without the dot, filterCaption a key of the scripts' "Captions" ("PDF files"). Returns the
// chosen path, or empty text when cancelled.
QString SaveFileDialog(QWidget* parent, const QString& objectName, const QString& suffix,
                       const QString& filterCaption, const QString& suggestedName);
// Sizes the picture to its control and fills it with the vertical gradient.
void PaintGradient(QLabel* picture, qint32 startColor, qint32 endColor);

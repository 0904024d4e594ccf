#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QLabel;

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
// Sizes the picture to its control and fills it with the vertical gradient.
void PaintGradient(QLabel* picture, qint32 startColor, qint32 endColor);

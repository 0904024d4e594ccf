#pragma once

#include <QString>

class Preferences;

// The look and captions of the program's own message, input and choice dialogs. Dialogs are
// shown from anywhere, also from code that has no window at hand, so they ask here:
// - the captions ("OK", "Yes", "Warning" ...) are the active language's section "Captions",
//   read each time a dialog is built, so that a language switch reaches the next dialog;
// - the gradient is the one of the preferences handed in by the window that owns them, and
//   the default colours before (a dialog of the start) or without a window (tests of a page).
namespace DialogLook {

// The window hands in its preferences at its start and takes them back (nullptr) at its end.
void follow(const Preferences* preferences);
qint32 startColor();
qint32 endColor();

// The caption of the active script, with the English word where the script has none.
QString caption(const char* englishKey);

} // namespace DialogLook

#pragma once

#include <QString>

// Opens a link that a rich text of the program shows (the day's text, the donation text) on
// the desktop; an address without a scheme ("www.") opens as a web address. Raises
// "LinkNotOpened" when the desktop cannot open it.
void openLink(const QString& link);

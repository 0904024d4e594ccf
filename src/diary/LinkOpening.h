#pragma once

#include <QString>

// A click on a link of a rich text (the day's text, the donation text): the desktop opens
// it, an address without a scheme ("www.") as a web address. Raises "LinkNotOpened" when
// the desktop cannot open it.
void redDonationsURLClick(const QString& link);

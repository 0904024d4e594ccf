#pragma once

class QWidget;

// A part of the window that is shown and hidden as a whole: a page of the side menu, a tab. Qt
// reports the rows of a list or table as showing whenever they lie inside their view, also
// while the view's page is hidden, so a screen reader would meet them; a marked part offers no
// children on the accessibility bus while it is hidden. The pages of a QStackedWidget (the tabs
// of a QTabWidget among them) are such parts without a mark.
//
// Mark a part before anything of it is read from the bus, at best in its constructor.
void HideFromReadersWhileHidden(QWidget& part);

// Makes the accessibility layer ask for the parts' interfaces; the application calls it once
// at its start.
void InstallHiddenPartAccessibility();

#pragma once

#include <QString>

// Asks for a folder with the desktop's folder chooser (no title, folders only); empty
// text when the user cancels.
QString ChooseFolder();

#pragma once

class QLineEdit;

// A password field that shows one "*" per typed character, whatever the desktop style's
// own mask character is, and never shows the last typed character.
void MaskWithAsterisks(QLineEdit* field);

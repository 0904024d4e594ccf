#pragma once

class QWidget;

// Puts a control in the middle of its parent; each halving rounds down before the
// subtraction, so a control larger than its parent gets a negative position.
void CenterInParent(QWidget* control);

// Keeps `control` centred in `parent` whenever the parent changes size.
void KeepCentered(QWidget* parent, QWidget* control);

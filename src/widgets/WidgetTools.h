#pragma once

class QGroupBox;
class QLabel;
class QSize;
class QString;
class QWidget;

// Puts a control in the middle of its parent; each halving rounds down before the
// subtraction, so a control larger than its parent gets a negative position.
void CenterInParent(QWidget* control);

// Keeps `control` centred in `parent` whenever the parent changes size.
void KeepCentered(QWidget* parent, QWidget* control);

// Keeps a panel of a designed size centred in `parent`, and lets it grow when its contents need
// more room, as longer texts of another language do.
void KeepCenteredAtLeast(QWidget* parent, QWidget* panel, const QSize& designed);

// A picture-only control means nothing when read aloud: it is named by its hint, also after
// a language script replaces the hint.
void NameByHint(QWidget* control, const QString& hint);

// A caption beside `field`, in the same parent. The label names its field for screen readers,
// also after a language script renamed it.
QLabel* LabelFor(QWidget* field, const QString& name, const QString& caption);

// A group box with its object name, by which the language scripts give it its caption.
QGroupBox* NamedGroupBox(const QString& name, const QString& caption, QWidget* parent);

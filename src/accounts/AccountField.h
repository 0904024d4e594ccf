#pragma once

class QLineEdit;
class QString;
class QWidget;

// A name or password field of an account. Both pages take the same length, so that a name or
// password saved on the Users page can always be typed on the Login page again.
QLineEdit* AccountField(QWidget* parent, const QString& name);

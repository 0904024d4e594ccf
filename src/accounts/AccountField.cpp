/*
 * Creates the line edit used for account names and passwords, named and capped at 50 characters.
 */
#include "accounts/AccountField.h"

#include <QLineEdit>

namespace {

constexpr int FieldLength = 50;

} // namespace

QLineEdit* AccountField(QWidget* parent, const QString& name)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setMaxLength(FieldLength);
    return field;
}

/*
 * Gives a line edit a proxy style that answers the two password hints itself and then switches the
 * edit to password echo; every other hint falls through to the underlying style.
 */
#include "widgets/MaskedField.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace {

// The style's own password character varies (often a dot); masked fields show "*".
class AsteriskStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        // A delay of zero masks each character at once.
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void MaskWithAsterisks(QLineEdit* field)
{
    auto* style = new AsteriskStyle;
    // The field owns the style so that it is deleted with the field, since QWidget::setStyle does
    // not take ownership.
    style->setParent(field);
    field->setStyle(style);
    field->setEchoMode(QLineEdit::Password);
}

#include "common/DialogLook.h"

#include "common/MessageText.h"
#include "common/Preferences.h"

#include <QPointer>

namespace {

// Not a setting of its own: the window's preferences, as long as they live.
QPointer<const Preferences>& followed()
{
    static QPointer<const Preferences> preferences;
    return preferences;
}

} // namespace

namespace DialogLook {

void follow(const Preferences* preferences)
{
    followed() = preferences;
}

// The gradient starts at the defaults rather than zero: a dialog shown before the settings
// are loaded would otherwise be black text on a black gradient.
qint32 startColor()
{
    return followed() ? followed()->dialogStartColor() : DefaultStartColor;
}

qint32 endColor()
{
    return followed() ? followed()->dialogEndColor() : DefaultEndColor;
}

QString caption(const char* englishKey)
{
    const QString english = QString::fromLatin1(englishKey);
    const QString translated = MessageText(QStringLiteral("Captions"), english, english);
    return translated.isEmpty() ? english : translated;
}

} // namespace DialogLook

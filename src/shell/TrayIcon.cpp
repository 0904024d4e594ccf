/*
 * Puts the program's icon in the notification area while tray mode is on, and a left click on it
 * shows, raises and activates the window. A static override, set by tests, stands in for the
 * desktop's answer to whether a tray exists.
 */
#include "shell/TrayIcon.h"

#include "shell/ProgramIcon.h"

#include <QSystemTrayIcon>
#include <QWidget>

TrayIcon::TrayIcon(QWidget* window, QObject* parent)
    : QObject(parent), m_window(window), m_icon(new QSystemTrayIcon(this))
{
    m_icon->setIcon(programIcon());
    m_icon->setToolTip(QStringLiteral("Kelvana"));
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only the left button; the right button and a double click do nothing.
        if (reason == QSystemTrayIcon::Trigger)
            restoreWindow();
    });
}

namespace {
std::optional<bool>& availabilityOverride()
{
    static std::optional<bool> value;
    return value;
}
} // namespace

bool TrayIcon::available()
{
    return availabilityOverride().value_or(QSystemTrayIcon::isSystemTrayAvailable());
}

void TrayIcon::overrideAvailability(std::optional<bool> available)
{
    availabilityOverride() = available;
}

void TrayIcon::setEnabled(bool on)
{
    m_enabled = on;
    // m_enabled keeps the user's choice even where no tray exists, so enabled() can be true while
    // the icon stays hidden and hidesWindow() stays false.
    m_icon->setVisible(on && available());
}

bool TrayIcon::enabled() const
{
    return m_enabled;
}

void TrayIcon::restoreWindow()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

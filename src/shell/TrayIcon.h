#pragma once

#include <QObject>
#include <optional>

class QSystemTrayIcon;
class QWidget;

// The notification-area icon of tray mode: tip "Kelvana", the program's picture; a press
// of the left button shows the window. On a desktop without a tray, tray mode is not
// available, and the window is never hidden with no way back.
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    TrayIcon(QWidget* window, QObject* parent);

    static bool available();
    // Tests stand in for a desktop with or without a tray; nullopt asks the desktop.
    static void overrideAvailability(std::optional<bool> available);
    void setEnabled(bool on);
    bool enabled() const;
    // Tray mode holds only where the desktop has a tray.
    bool hidesWindow() const { return enabled() && available(); }

    void restoreWindow();

private:
    QWidget* m_window;
    QSystemTrayIcon* m_icon;
    bool m_enabled = false;
};

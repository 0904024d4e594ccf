#include "shell/Application.h"
#include "shell/MainWindow.h"
#include "shell/ProgramIcon.h"

int main(int argc, char* argv[])
{
    Application app(argc, argv);
    // Dialogs without a parent show the program's icon too; on Wayland the desktop finds the
    // menu entry (and with it the icon) by this name.
    Application::setWindowIcon(programIcon());
    Application::setDesktopFileName(QStringLiteral("kelvana"));
    MainWindow window;
    if (!window.started())
        return window.handedOver() ? 0 : 1;
    window.showAtStart();
    return app.exec();
}

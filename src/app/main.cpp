#include "shell/Application.h"
#include "shell/MainWindow.h"

int main(int argc, char* argv[])
{
    Application app(argc, argv);
    MainWindow window;
    if (!window.started())
        return window.handedOver() ? 0 : 1;
    window.showAtStart();
    return app.exec();
}

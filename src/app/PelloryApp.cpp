#include "app/PelloryApp.h"

#include <QApplication>
#include <QMainWindow>

int PelloryApp::run(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Pellory"));
    window.show();
    return app.exec();
}

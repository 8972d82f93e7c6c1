#include "app/PelloryApp.h"

#include "app/CommandLine.h"
#include "app/CommandLineModes.h"
#include "library/Library.h"
#include "platform/StandardOutput.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>

namespace {

QStringList argumentList(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

int windowed(int argc, char** argv)
{
    QApplication app(argc, argv);
    Library library;
    library.start();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Pellory"));
    window.show();
    return app.exec();
}

} // namespace

int PelloryApp::run(int argc, char** argv)
{
    // The settings' location depends on these, also in a command-line run without an application object.
    QCoreApplication::setOrganizationName(QStringLiteral("Pellory"));
    QCoreApplication::setApplicationName(QStringLiteral("Pellory"));

    // Decided before any application object exists: a command-line run needs no display.
    const CommandLine line = CommandLine::parse(argumentList(argc, argv));
    if (line.mode == CommandLine::Mode::windowed)
        return windowed(argc, argv);
    StandardOutput::prepare();
    if (line.mode == CommandLine::Mode::watch) {
        QCoreApplication app(argc, argv);
        return StandardOutput::finish(CommandLineModes::run(line));
    }
    return StandardOutput::finish(CommandLineModes::run(line));
}

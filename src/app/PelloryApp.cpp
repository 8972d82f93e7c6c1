#include "app/PelloryApp.h"

#include "app/CommandLine.h"
#include "app/CommandLineModes.h"
#include "app/SingleInstance.h"
#include "app/WindowedApp.h"
#include "platform/EndSignals.h"
#include "platform/StandardOutput.h"
#include "sources/CopyFolders.h"
#include "ui/shell/TrayIconImage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>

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
    // Closing the main window leaves the program in the tray; quitting is asked for.
    QApplication::setQuitOnLastWindowClosed(false);
    // The installed desktop entry and icon: the desktop's launcher and task list match the windows to
    // them. A copy run from the build folder draws the same mark itself.
    QGuiApplication::setDesktopFileName(QStringLiteral("pellory"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("pellory"), TrayIconImage::icon()));
    // A second start hands over to the running one before it reads or removes anything.
    SingleInstance instance;
    if (instance.handOver())
        return 0;
    WindowedApp shell;
    QObject::connect(&instance, &SingleInstance::reopenRequested, &shell, &WindowedApp::reopen);
    shell.launch(QCoreApplication::arguments());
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
    // Ctrl-C (or the end of the terminal, or a kill) during a read would leave its private copies of
    // the browsers' databases behind, up to their full size, for no later run to remove.
    EndSignals::install(&CopyFolders::removeAll);
    StandardOutput::prepare();
    if (line.mode == CommandLine::Mode::watch) {
        QCoreApplication app(argc, argv);
        return StandardOutput::finish(CommandLineModes::run(line));
    }
    return StandardOutput::finish(CommandLineModes::run(line));
}

// Starts a program and waits for the first rows of its main window on screen: a strip of the detail area
// (below the table's header) that shows dark text on the table's light background. The screen is read
// every few milliseconds by this one process, so the wait adds little to what it measures. Prints the
// seconds from the start to the rows and the program's process id, and leaves the program running.
//   window_rows_probe PROGRAM [ARGUMENTS...]      (environment passed on; needs an X display)

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <cstdio>

namespace {

// The strip the window's first rows cover when it sits at the screen's top left corner.
const QRect strip(300, 95, 600, 60);

bool rowsShown(QScreen& screen)
{
    const QImage image = screen.grabWindow(0, strip.x(), strip.y(), strip.width(), strip.height()).toImage();
    int darkest = 255;
    int lightest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int gray = qGray(image.pixel(x, y));
            darkest = std::min(darkest, gray);
            lightest = std::max(lightest, gray);
        }
    }
    // Before the window maps the screen is black; before the rows come the table is one light colour.
    return darkest < 128 && lightest > 230;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: window_rows_probe PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const QString program = arguments.takeFirst();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (rowsShown(*screen)) {
        std::fprintf(stderr, "the screen shows rows before the program starts\n");
        return 1;
    }
    QElapsedTimer clock;
    qint64 pid = 0;
    clock.start();
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // The program's own output stays out of the probe's answer.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached(&pid)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
        return 1;
    }
    while (!rowsShown(*screen)) {
        if (clock.elapsed() > 60000) {
            std::fprintf(stderr, "no rows after 60 s\n");
            return 1;
        }
        QThread::msleep(5);
    }
    std::printf("%.3f %lld\n", clock.nsecsElapsed() / 1e9, pid);
    return 0;
}

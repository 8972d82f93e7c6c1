/*
 * Builds a small machine out of a temporary folder and environment variables, then looks up
 * browsers in it and starts programs. A test places desktop entries and executables, and asks
 * Applications::system() anew after each change, so each answer reflects the files and variables
 * of that moment. Programs are shell scripts that leave files behind. Since they run detached, the
 * tests wait for those files before they judge the result.
 */
#include "platform/Applications.h"

#include "EventWait.h"
#include "QtPrinters.h"
#include "ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace Qt::StringLiterals;

// A machine of folders: a data home, two data folders and a bin folder that is all of PATH.
class Machine {
public:
    Machine()
        : environment_({{"HOME", root() + u"/home"_s},
                        {"XDG_DATA_HOME", root() + u"/home/.local/share"_s},
                        {"XDG_DATA_DIRS", root() + u"/usr/local/share:"_s + root() + u"/usr/share"_s},
                        {"PATH", root() + u"/bin"_s}})
    {
        // PATH names this folder, so it exists from the start; the data folders are made when
        // entry() first needs them.
        QDir().mkpath(root() + u"/bin"_s);
    }

    QString root() const { return dir_.path(); }

    // An executable that records its arguments (NUL-separated) into <path>.args.
    QString program(const QString& path) const
    {
        // The path is relative to the machine's root, and missing parent folders are made. The
        // returned absolute path is what an Exec line or an expected Application needs.
        const QString full = root() + u'/' + path;
        QDir().mkpath(QFileInfo(full).path());
        // The arguments go to a temporary name that is then renamed, so whoever sees the .args
        // file sees it complete. mv is called by its full path because PATH holds nothing but the
        // machine's own bin folder.
        write(
            full,
            u"#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0.args.tmp\" && /usr/bin/mv \"$0.args.tmp\" \"$0.args\"\n"_s);
        // Without the execute permission the file could be neither started nor found as a program.
        QFile::setPermissions(full, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return full;
    }

    // Writes a desktop entry below the given data folder, with the group header put in front of
    // the body. A second call with the same folder and name replaces the entry, which the table of
    // unusable entries relies on.
    void entry(const QString& dataFolder, const QString& name, const QString& body) const
    {
        const QString folder = root() + u'/' + dataFolder + u"/applications"_s;
        QDir().mkpath(folder);
        write(folder + u'/' + name, u"[Desktop Entry]\n"_s + body);
    }

private:
    static void write(const QString& path, const QString& text)
    {
        QFile file(path);
        // A failed assertion leaves this function but not the test that called it, which goes on
        // with the failure recorded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    // Declared before environment_ because members are initialised in this order, and the
    // variables' values come from root(), which needs the folder.
    QTemporaryDir dir_;
    ScopedEnvironment environment_;
};

// Gives an empty list when the program has left no record, so wait for the .args file before
// calling this.
QStringList recordedArguments(const QString& program)
{
    QFile file(program + u".args"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments;
    for (const QByteArray& argument : file.readAll().split('\0'))
        arguments.append(QString::fromUtf8(argument));
    // Each argument ends with a NUL, so "a\0b\0" splits into "a", "b" and an empty piece that is
    // no argument.
    arguments.removeLast(); // after the last NUL
    return arguments;
}

const QString chrome = u"com.google.Chrome"_s;
const QString edge = u"com.microsoft.edgemac"_s;

TEST(Applications, DesktopEntryOfTheDataHomeWinsOverTheDataFolders)
{
    Machine machine;
    const QString mine = machine.program(u"opt/mine/chrome"_s);
    const QString theirs = machine.program(u"opt/theirs/chrome"_s);
    machine.entry(u"usr/local/share"_s, u"google-chrome.desktop"_s,
                  u"Type=Application\nExec="_s + theirs + u" %U\nIcon=theirs\n"_s);
    // This entry differs from the other in program, switch and icon, so a mixture of the two would
    // show. The quotes around the path and the %U must be gone from the result, while --class=Work
    // stays.
    machine.entry(u"home/.local/share"_s, u"google-chrome.desktop"_s,
                  u"Type=Application\nExec=\""_s + mine + u"\" --class=Work %U\nIcon=google-chrome\n"_s);
    EXPECT_EQ(Applications::system().find(chrome), (Application{mine, {u"--class=Work"_s}, u"google-chrome"_s}));

    // Found in the last data folder too, and by its own name only.
    machine.entry(u"usr/share"_s, u"microsoft-edge.desktop"_s, u"Type=Application\nExec="_s + theirs + u"\n"_s);
    EXPECT_EQ(Applications::system().find(edge), (Application{theirs, {}, QString()}));
    EXPECT_FALSE(Applications::system().find(u"com.example.Other"_s));
}

TEST(Applications, UnusableEntryFallsBackToTheExecutableOnPath)
{
    struct Case {
        const char* what;
        QString body;
    };
    Machine machine;
    // The expected result in each case below. It carries the icon name google-chrome although no
    // usable entry supplies one.
    const QString onPath = machine.program(u"bin/google-chrome"_s);
    const QString real = machine.program(u"opt/chrome"_s);
    const Case cases[] = {
        // A hidden entry counts as deleted, and hides the good entry below it.
        {"hidden", u"Type=Application\nExec="_s + real + u"\nHidden=true\n"_s},
        {"program missing", u"Type=Application\nExec=/nowhere/chrome %U\n"_s},
        {"try-exec missing", u"Type=Application\nTryExec=no-such-chrome\nExec="_s + real + u"\n"_s},
        {"not an application", u"Type=Link\nExec="_s + real + u"\n"_s},
        {"broken quoting", u"Type=Application\nExec=\""_s + real + u"\n"_s},
    };
    // A good entry in a folder of lower rank. If an unusable entry in the data home were merely
    // skipped, the lookup would reach this one and return opt/chrome instead of the executable on
    // PATH.
    machine.entry(u"usr/share"_s, u"google-chrome.desktop"_s, u"Type=Application\nExec="_s + real + u"\n"_s);
    for (const Case& c : cases) {
        machine.entry(u"home/.local/share"_s, u"google-chrome.desktop"_s, c.body);
        EXPECT_EQ(Applications::system().find(chrome), (Application{onPath, {}, u"google-chrome"_s})) << c.what;
    }

    // Things that are no desktop entry at all are passed over at once, neither blocking nor read to no end.
    const QString entry = machine.root() + u"/home/.local/share/applications/google-chrome.desktop"_s;
    QFile::remove(entry);
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a plain
    // open would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(entry).constData(), 0600), 0);
    EXPECT_EQ(Applications::system().find(chrome), (Application{onPath, {}, u"google-chrome"_s})) << "a FIFO";
    QFile::remove(entry);
    // The entry is now a link, so its kind has to be judged by what it points to; reading
    // /dev/zero finds no end.
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, entry));
    EXPECT_EQ(Applications::system().find(chrome), (Application{onPath, {}, u"google-chrome"_s})) << "a device";

    // The stable executable comes first; without any, the browser is not installed.
    const QString stable = machine.program(u"bin/google-chrome-stable"_s);
    EXPECT_EQ(Applications::system().find(chrome)->program, stable);
    QFile::remove(stable);
    // The link to the device still stands in the data home and hides the good entry in usr/share.
    // With both executables gone, neither way of finding the browser is left.
    QFile::remove(onPath);
    EXPECT_FALSE(Applications::system().find(chrome));
}

TEST(Applications, SafariIsNeverInstalledAndRelativeFoldersAreIgnored)
{
    Machine machine;
    // Safari gets both an executable on PATH and a usable entry, either of which would be enough
    // for another browser.
    const QString program = machine.program(u"bin/safari"_s);
    machine.entry(u"home/.local/share"_s, u"safari.desktop"_s, u"Type=Application\nExec="_s + program + u"\n"_s);
    EXPECT_FALSE(Applications::system().find(u"com.apple.Safari"_s));

    const QString edgeProgram = machine.program(u"opt/edge"_s);
    machine.entry(u"relative"_s, u"microsoft-edge.desktop"_s, u"Type=Application\nExec="_s + edgeProgram + u"\n"_s);
    const QString oldCurrent = QDir::currentPath();
    // From here the relative name leads to a folder that exists and holds a good entry. Otherwise
    // the lookup would fail for want of a folder and prove nothing about relative paths.
    QDir::setCurrent(machine.root());
    {
        const ScopedEnvironment relative({{"XDG_DATA_HOME", u"relative"_s}, {"XDG_DATA_DIRS", u"relative"_s}});
        EXPECT_FALSE(Applications::system().find(edge));
    }
    // The current folder belongs to the whole process, so it is put back before the machine's
    // folder goes away.
    QDir::setCurrent(oldCurrent);
    // The same folder given absolutely is found.
    const ScopedEnvironment absolute({{"XDG_DATA_HOME", machine.root() + u"/relative"_s}});
    EXPECT_TRUE(Applications::system().find(edge));
}

TEST(Applications, OpenStartsTheEntrysCommandWithSwitchesThenUrlsAfterTheEnd)
{
    Machine machine;
    const QString program = machine.program(u"opt/chrome"_s);
    machine.entry(u"home/.local/share"_s, u"google-chrome.desktop"_s,
                  u"Type=Application\nExec="_s + program + u" --class=x %U\n"_s);
    // Nothing here is read by a shell: blanks, quotes and $(…) arrive as they are. A text that looks
    // like a switch is left out, since a wrapper script may not honour "--".
    const QStringList urls{u"https://example.com/?q=$(id)&x='\"y"_s, u"--renderer-cmd-prefix=touch pwned"_s, u"-n"_s,
                           u"file:///srv/shared/a b"_s};
    Applications::system().open(chrome, {u"--profile-directory=Profile 2"_s}, urls);
    ASSERT_TRUE(EventWait::until([&] { return QFile::exists(program + u".args"_s); }));
    // The entry's own switch comes first, then the caller's, then "--" and the addresses. Of the
    // four texts passed, the second and third begin with a dash and are dropped, which leaves
    // urls[0] and urls[3].
    EXPECT_EQ(recordedArguments(program),
              (QStringList{u"--class=x"_s, u"--profile-directory=Profile 2"_s, u"--"_s, urls[0], urls[3]}));
    EXPECT_FALSE(QFile::exists(machine.root() + u"/pwned"_s));
}

TEST(Applications, StartDetachedReturnsWhileTheProgramStillRuns)
{
    Machine machine;
    const QString program = machine.root() + u"/bin/slow"_s;
    const QString release = machine.root() + u"/release"_s;
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Runs until the test releases it (or gives up after ten seconds), then leaves a mark.
    script.write(("#!/bin/sh\ni=0\nwhile [ ! -e '" + release.toUtf8() +
                  "' ] && [ $i -lt 200 ]; do /usr/bin/sleep 0.05; i=$((i+1)); done\n"
                  "/usr/bin/touch '" +
                  release.toUtf8() + ".seen'\n"));
    // Closing writes out the buffered text and ends the write access; Linux refuses to execute a
    // file that is still open for writing.
    script.close();
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_TRUE(Applications::system().startDetached(program, {}));
    // The script leaves this mark after its loop, and the release file does not exist yet. A call
    // that waited for the program would return with the mark already there.
    EXPECT_FALSE(QFile::exists(release + u".seen"_s));
    QFile(release).open(QIODevice::WriteOnly);
    EXPECT_TRUE(EventWait::until([&] { return QFile::exists(release + u".seen"_s); }));

    // A program that cannot be started is reported through the return value.
    EXPECT_FALSE(Applications::system().startDetached(machine.root() + u"/bin/missing"_s, {}));
}

} // namespace

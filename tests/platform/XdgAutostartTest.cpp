// The login item on Linux: an autostart entry written into a temporary XDG_CONFIG_HOME.
#include "TempHome.h"

#include "platform/linux/XdgAutostart.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

QString readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty text, so a missing entry shows up as failed
    // content checks in the caller.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The Exec value as a session reads it: the string escapes first, then the quoting of each argument.
QStringList parseExec(const QString& value)
{
    // First pass, over the whole value. A backslash in a path that was escaped for both layers
    // stands as four in the file; this pass leaves two and the next one leaves one.
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            unescaped += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next == u'r' ? QChar(u'\r') : next;
        } else {
            unescaped += value[i];
        }
    }
    QStringList arguments;
    QString current;
    bool quoted = false;
    // Remembers that the current argument had quotes, so that "" counts as an empty argument while
    // a run of blanks adds none.
    bool any = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        // A backslash escapes only inside quotes; outside them it falls through to the last branch
        // as a plain character. This test comes before the one for the quote, so an escaped quote
        // does not end the quoting.
        if (quoted && c == u'\\' && i + 1 < unescaped.size()) {
            current += unescaped[++i];
        } else if (c == u'"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && c == u' ') {
            if (any || !current.isEmpty())
                arguments.append(current);
            current.clear();
            // A doubled percent sign stands for one, inside quotes and outside: "100%%" gives
            // "100%".
            any = false;
        } else if (c == u'%' && i + 1 < unescaped.size() && unescaped[i + 1] == u'%') {
            current += u'%';
            ++i;
        } else {
            current += c;
        }
    }
    // No blank follows the last argument, so it is added here.
    if (any || !current.isEmpty())
        arguments.append(current);
    return arguments;
}

// Gives the text after "Exec=" on the first line that starts so, or an empty string when there is
// none. Splitting at line breaks is sound because a break inside a value is written as an escape.
QString execValue(const QString& entry)
{
    for (const QString& line : entry.split(u'\n'))
        if (line.startsWith(QStringLiteral("Exec=")))
            return line.mid(5);
    return {};
}

TEST(XdgAutostart, RegisterWritesAnEntryThatStartsThisExecutableMarkedAsALoginLaunch)
{
    // Has to come before userAutostartFolder(), which answers from the environment at the time of
    // the call.
    TempHome home;
    const QString folder = XdgAutostart::userAutostartFolder();
    EXPECT_EQ(folder, home.path() + QStringLiteral("/.config/autostart"));
    const QString executable = home.path() + QStringLiteral("/My Apps/pellory");
    XdgAutostart items(folder, executable);
    // Building the object registers nothing yet; the entry appears with registerApp().
    EXPECT_EQ(items.status(), LoginItems::Status::notRegistered);

    // An empty optional means success; a failure would carry its text.
    EXPECT_EQ(items.registerApp(), std::nullopt);
    const QString entry = readFile(folder + QStringLiteral("/pellory.desktop"));
    EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nType=Application\n")));
    // Exactly two arguments: the blank in "My Apps" must not split the path.
    EXPECT_EQ(parseExec(execValue(entry)), QStringList({executable, XdgAutostart::loginLaunchMarker}));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nIcon=pellory\n"))) << "the installed icon";
    EXPECT_EQ(items.status(), LoginItems::Status::enabled);

    // The desktop's own checker finds nothing to complain about.
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {folder + QStringLiteral("/pellory.desktop")});
    // Also false when the program could not be started at all, hence the message.
    ASSERT_TRUE(validate.waitForFinished(30000)) << "desktop-file-validate is missing (scripts/setup.sh installs it)";
    // Both streams count, because a remark may come with exit code 0.
    const QByteArray complaints = validate.readAllStandardOutput() + validate.readAllStandardError();
    EXPECT_EQ(validate.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(validate.exitCode(), 0) << complaints.toStdString();
    EXPECT_EQ(complaints, QByteArray()) << "not even a hint";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("pellory.desktop")})
        << "written through a temporary file that is gone";

    EXPECT_TRUE(items.isLoginLaunch({executable, XdgAutostart::loginLaunchMarker}));
    EXPECT_FALSE(items.isLoginLaunch({executable}));
    // The first argument is the program's own path, so the marker counts only from the second on.
    EXPECT_FALSE(items.isLoginLaunch({XdgAutostart::loginLaunchMarker})) << "the program's own path is no marker";

    EXPECT_EQ(items.unregisterApp(), std::nullopt);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/pellory.desktop")));
    EXPECT_EQ(items.status(), LoginItems::Status::notRegistered);
    EXPECT_EQ(items.unregisterApp(), std::nullopt) << "nothing to remove is no failure";
}

TEST(XdgAutostart, ExecLineQuotesEveryPathSoThatTheSessionStartsExactlyIt)
{
    // Each path carries characters that mean something to one of the layers: blanks and quotes
    // part arguments, "$", backtick and backslash need escaping inside quotes, "%" begins a field
    // code, and tab and line break would damage the entry's line.
    const QString paths[] = {
        QStringLiteral("/usr/bin/pellory"),
        QStringLiteral("/home/a b/pellory"),
        QStringLiteral("/home/x/\"quoted\"/pellory"),
        QStringLiteral("/home/$HOME/`id`/pellory"),
        QStringLiteral("/home/back\\slash/pellory"),
        QStringLiteral("/home/100%/%f/pellory"),
        QStringLiteral("/home/tab\there/new\nline/pellory"),
        QStringLiteral("/home/semi;colon&amp|pipe*?#()~<>'/pellory"),
        QStringLiteral("/home/ünïcode/pellory"),
    };
    for (const QString& path : paths) {
        const std::optional<QString> line = XdgAutostart::execLine(path);
        ASSERT_TRUE(line) << path.toStdString();
        EXPECT_FALSE(line->contains(u'\n')) << "one line in the file";
        // The result is the value alone, without "Exec=", so it goes into parseExec directly;
        // reading it back must give the path unchanged and the marker as a second argument.
        EXPECT_EQ(parseExec(*line), QStringList({path, XdgAutostart::loginLaunchMarker})) << path.toStdString();
    }
    // A relative path gives no line rather than one that depends on the folder the session starts
    // in.
    EXPECT_EQ(XdgAutostart::execLine(QStringLiteral("build/pellory")), std::nullopt) << "not absolute";
    EXPECT_EQ(XdgAutostart::execLine(QString()), std::nullopt);
}

TEST(XdgAutostart, AnEntrySwitchedOffByTheUserIsNotEnabled)
{
    struct Case {
        const char* content;
        LoginItems::Status expected;
    };
    // Only Hidden=true or X-GNOME-Autostart-enabled=false switches an entry off. Hidden=false
    // leaves it on, and the last case has Hidden=true under another group heading, where it does
    // not concern the entry.
    const Case cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=pellory\n", LoginItems::Status::enabled},
        {"[Desktop Entry]\nHidden=true\nExec=pellory\n", LoginItems::Status::notRegistered},
        {"[Desktop Entry]\nHidden=false\n", LoginItems::Status::enabled},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", LoginItems::Status::notRegistered},
        {"[Desktop Entry]\nExec=pellory\n[Desktop Action x]\nHidden=true\n", LoginItems::Status::enabled},
    };
    TempHome home;
    const QString folder = home.mkpath(QStringLiteral(".config/autostart"));
    // One object serves all cases, so status() has to read the file at each call and not remember
    // an answer.
    XdgAutostart items(folder, QStringLiteral("/usr/bin/pellory"));
    for (const Case& c : cases) {
        writeFile(folder + QStringLiteral("/pellory.desktop"), c.content);
        EXPECT_EQ(items.status(), c.expected) << c.content;
    }
    // The file has to go first, as mkpath cannot make a folder where a file stands.
    QFile::remove(folder + QStringLiteral("/pellory.desktop"));
    QDir().mkpath(folder + QStringLiteral("/pellory.desktop"));
    EXPECT_EQ(items.status(), LoginItems::Status::notRegistered) << "a folder in its place is no entry";
}

TEST(XdgAutostart, FailuresComeBackAsTextsThatNameThePlace)
{
    TempHome home;
    // A file where the folder should be: refused also for a user whom permissions do not stop.
    writeFile(home.path() + QStringLiteral("/blocked"), "not a folder");
    XdgAutostart blocked(home.path() + QStringLiteral("/blocked/autostart"), QStringLiteral("/usr/bin/pellory"));
    const std::optional<QString> error = blocked.registerApp();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(home.path() + QStringLiteral("/blocked/autostart"))) << error->toStdString();
    EXPECT_EQ(blocked.status(), LoginItems::Status::notRegistered);

    XdgAutostart relative(home.mkpath(QStringLiteral("autostart")), QStringLiteral("pellory"));
    // True means that an error text came back, so this expects the registration to fail.
    EXPECT_TRUE(relative.registerApp()) << "a path the session could not find";

    // An entry that is a folder cannot be removed as a file.
    QDir().mkpath(home.path() + QStringLiteral("/autostart/pellory.desktop/inside"));
    // The folder inside makes it non-empty, so removing it as an empty folder would fail as well.
    EXPECT_TRUE(relative.unregisterApp());
}

TEST(XdgAutostart, AutostartFolderFollowsXdgConfigHome)
{
    TempHome home;
    // encodeName gives the bytes the system uses for file names, which is what a variable holding
    // a path needs.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/elsewhere")));
    EXPECT_EQ(XdgAutostart::userAutostartFolder(), home.path() + QStringLiteral("/elsewhere/autostart"));
    // A relative value is passed over as if the variable were not set, and the default below the
    // home folder applies.
    qputenv("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(XdgAutostart::userAutostartFolder(), home.path() + QStringLiteral("/.config/autostart"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(XdgAutostart::userAutostartFolder(), home.path() + QStringLiteral("/.config/autostart"));
}

TEST(XdgAutostart, OnlyACopyUnderUsrOrOptCountsAsInstalledSystemWide)
{
    struct Case {
        const char* path;
        bool systemWide;
    };
    // The prefix has to end at a slash and stand at the root: "/usrx" and "/home/someone/opt" do
    // not count, nor does "/usr" itself. "/usr/../home/me/pellory" begins with the right letters
    // but leads to "/home/me/pellory", so comparing the start of the text is not enough.
    const Case cases[] = {
        {"/usr/bin/pellory", true},
        {"/usr/local/bin/pellory", true},
        {"/opt/pellory/bin/pellory", true},
        {"/home/me/src/pellory/build/src/pellory", false},
        {"/usr", false},
        {"/usrx/bin/pellory", false},
        {"/usr/../home/me/pellory", false},
        {"/home/someone/opt/pellory", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XdgAutostart::isSystemWidePath(QString::fromUtf8(c.path)), c.systemWide) << c.path;
}

} // namespace

/*
 * Turns starting at login on and off by writing, deleting and reading one desktop entry.
 * registerApp() writes the entry with the command from execLine(), whose marker isLoginLaunch()
 * later looks for among the program's arguments. status() reads the file afresh on each call, so
 * changes made outside the program count. Registering and unregistering return no value on success
 * and a translated message on failure.
 */
#include "platform/linux/XdgAutostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace {

QString text(const char* source)
{
    return QCoreApplication::translate("LoginItems", source);
}

// A desktop entry's truth value, "true" or "false".
bool isTrue(const QString& value)
{
    return value.trimmed() == u"true";
}

} // namespace

XdgAutostart::XdgAutostart(QString autostartFolder, QString executable)
    : folder_(std::move(autostartFolder)), executable_(std::move(executable))
{
}

QString XdgAutostart::userAutostartFolder()
{
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!config.isEmpty() && QDir::isAbsolutePath(config))
        return config + QStringLiteral("/autostart");
    return QDir::homePath() + QStringLiteral("/.config/autostart");
}

// The two levels are applied in the reverse of the order in which a reader undoes them. For
// /opt/a$b, quoting gives "/opt/a\$b" and the string level then doubles the backslash:
// "/opt/a\\$b". An empty path is not absolute and so yields none.
std::optional<QString> XdgAutostart::execLine(const QString& executable)
{
    if (!QDir::isAbsolutePath(executable) || executable.contains(u'\0'))
        return std::nullopt;
    // Quoting level: the whole path in double quotes, with the four characters that stay special
    // inside them escaped. The program is always quoted; quoting a plain path does no harm.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : executable) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    // A single percent sign would start a field code in an Exec line.
    quoted.replace(u'%', QStringLiteral("%%"));
    // String level: the value of a key unescapes \\, \n, \t and \r before the quoting is read.
    QString value;
    for (const QChar c : quoted) {
        if (c == u'\\')
            value += QStringLiteral("\\\\");
        else if (c == u'\n')
            value += QStringLiteral("\\n");
        else if (c == u'\t')
            value += QStringLiteral("\\t");
        else if (c == u'\r')
            value += QStringLiteral("\\r");
        else
            value += c;
    }
    // The marker stays outside the quotes so that it arrives as an argument of its own.
    return value + u' ' + loginLaunchMarker;
}

// Cleaning comes first so that /usr/../home/x does not count as system-wide, and the closing slash
// in each prefix keeps out names such as /usrdata.
bool XdgAutostart::isSystemWidePath(const QString& executable)
{
    const QString path = QDir::cleanPath(executable);
    return path.startsWith(QStringLiteral("/usr/")) || path.startsWith(QStringLiteral("/opt/"));
}

QString XdgAutostart::entryPath() const
{
    return folder_ + u'/' + entryName;
}

std::optional<QString> XdgAutostart::registerApp()
{
    const std::optional<QString> exec = execLine(executable_);
    if (!exec)
        return text("Pellory cannot start at login from “%1”.").arg(executable_);
    if (!QDir().mkpath(folder_))
        return text("Could not create the folder “%1”.").arg(folder_);
    // The text goes to a temporary file that replaces the entry on commit(), so a failed write
    // leaves an earlier entry as it was.
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly))
        return text("Could not write “%1”: %2").arg(entryPath(), file.errorString());
    QTextStream out(&file);
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=Pellory\n"
        << "Comment=" << text("Browser history and bookmarks in one library") << '\n'
        << "Exec=" << *exec << '\n'
        << "Icon=pellory\n"
        << "Terminal=false\n"
        << "X-GNOME-Autostart-enabled=true\n";
    // The stream buffers its text; without the flush, commit() could save the entry without its
    // end.
    out.flush();
    if (!file.commit())
        return text("Could not write “%1”: %2").arg(entryPath(), file.errorString());
    return std::nullopt;
}

std::optional<QString> XdgAutostart::unregisterApp()
{
    QFile file(entryPath());
    // exists() follows symbolic links, so a dangling one needs its own check to be removed. An
    // entry that is already gone counts as success.
    if (!QFileInfo(entryPath()).isSymLink() && !file.exists())
        return std::nullopt;
    if (!file.remove())
        return text("Could not remove “%1”: %2").arg(entryPath(), file.errorString());
    return std::nullopt;
}

// A missing key leaves the entry enabled, and the Exec line is not compared with executable_.
// Registering again replaces the whole file and so undoes a switch-off.
LoginItems::Status XdgAutostart::status() const
{
    QFile file(entryPath());
    if (!QFileInfo(entryPath()).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return Status::notRegistered;
    // An entry switched off by the user (Hidden, or the session's own enabled key) is not enabled.
    bool inMainGroup = false;
    QTextStream in(&file);
    QString line;
    while (in.readLineInto(&line)) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            // Keys in other groups, such as the desktop actions, say nothing about autostart.
            inMainGroup = line == u"[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1);
        if (key == u"Hidden" && isTrue(value))
            return Status::notRegistered;
        if (key == u"X-GNOME-Autostart-enabled" && value.trimmed() == u"false")
            return Status::notRegistered;
    }
    return Status::enabled;
}

bool XdgAutostart::isInstalledSystemWide() const
{
    return isSystemWidePath(executable_);
}

bool XdgAutostart::isLoginLaunch(const QStringList& arguments) const
{
    // The first argument is the program's own name and is passed over.
    return arguments.mid(1).contains(loginLaunchMarker);
}

std::unique_ptr<LoginItems> LoginItems::create()
{
    // The running executable itself, symbolic links resolved, whatever the program was started as.
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return std::make_unique<XdgAutostart>(XdgAutostart::userAutostartFolder(), executable);
}

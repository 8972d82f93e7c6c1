// Browsers on Linux: found by their desktop entries in the XDG data folders, else by their executables
// on PATH, and started with an argument vector: the entry's command, our switches, "--", the URLs.

#include "platform/Applications.h"
#include "platform/Paths.h"
#include "platform/linux/DesktopEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// How one browser presents itself on Linux: its desktop entry's name and its executables, in order.
struct LinuxBrowser {
    QString bundleID;
    QString entryName; // also the icon name themes use for it
    QStringList executables;
};

const QList<LinuxBrowser>& linuxBrowsers()
{
    // Safari has no Linux build, so it is never installed here.
    static const QList<LinuxBrowser> browsers{
        {u"com.google.Chrome"_s, u"google-chrome"_s, {u"google-chrome-stable"_s, u"google-chrome"_s}},
        {u"com.microsoft.edgemac"_s, u"microsoft-edge"_s, {u"microsoft-edge-stable"_s, u"microsoft-edge"_s}},
    };
    return browsers;
}

QString absoluteFolderVariable(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    // The XDG rules ignore a relative value.
    return !value.isEmpty() && QDir::isAbsolutePath(value) ? value : fallback;
}

// The folders that hold desktop entries, the one that wins first.
QStringList applicationFolders()
{
    QStringList folders{absoluteFolderVariable("XDG_DATA_HOME", Paths::home() + u"/.local/share"_s)};
    QStringList dataDirs;
    for (const QString& dir : qEnvironmentVariable("XDG_DATA_DIRS").split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            dataDirs.append(dir);
    if (dataDirs.isEmpty())
        dataDirs = {u"/usr/local/share"_s, u"/usr/share"_s};
    folders += dataDirs;
    for (QString& folder : folders)
        folder += u"/applications"_s;
    return folders;
}

// The executable a command names: a path as it stands, a bare name through PATH.
std::optional<QString> resolveProgram(const QString& program)
{
    if (program.contains(u'/')) {
        const QFileInfo info(program);
        if (info.isAbsolute() && info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
        return std::nullopt;
    }
    const QString found = QStandardPaths::findExecutable(program);
    return found.isEmpty() ? std::nullopt : std::optional(found);
}

std::optional<Application> fromEntry(const DesktopEntry& entry)
{
    if (entry.hidden || entry.type != "Application"_L1)
        return std::nullopt;
    if (!entry.tryExec.isEmpty() && !resolveProgram(entry.tryExec))
        return std::nullopt;
    std::optional<QStringList> command = entry.execArguments();
    if (!command)
        return std::nullopt;
    const std::optional<QString> program = resolveProgram(command->takeFirst());
    if (!program)
        return std::nullopt;
    return Application{*program, *command, entry.icon};
}

// The first entry of that name decides, as with every desktop: a hidden or broken one is not passed over
// for another of the same name further down.
std::optional<Application> fromEntries(const QString& entryName)
{
    const QString fileName = entryName + u".desktop"_s;
    for (const QString& folder : applicationFolders()) {
        const QString path = folder + u'/' + fileName;
        if (!QFileInfo::exists(path))
            continue;
        const std::optional<DesktopEntry> entry = DesktopEntry::read(path);
        return entry ? fromEntry(*entry) : std::nullopt;
    }
    return std::nullopt;
}

class LinuxApplications final : public Applications {
public:
    std::optional<Application> find(const QString& bundleID) const override
    {
        for (const LinuxBrowser& browser : linuxBrowsers()) {
            if (browser.bundleID != bundleID)
                continue;
            if (std::optional<Application> application = fromEntries(browser.entryName))
                return application;
            for (const QString& executable : browser.executables)
                if (const std::optional<QString> program = resolveProgram(executable))
                    return Application{*program, {}, browser.entryName};
        }
        return std::nullopt;
    }

    QIcon icon(const Application& application) const override
    {
        const QString& name = application.iconName;
        if (name.isEmpty())
            return {};
        if (QDir::isAbsolutePath(name))
            return QFileInfo(name).isFile() ? QIcon(name) : QIcon();
        return QIcon::fromTheme(name);
    }

    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        // A browser's chatter does not belong in our terminal, nor does it read our input.
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        return process.startDetached();
    }
};

} // namespace

Applications& Applications::system()
{
    static LinuxApplications applications;
    return applications;
}

void Applications::open(const QString& bundleID, const QStringList& switches, const QStringList& urls)
{
    const std::optional<Application> application = find(bundleID);
    if (!application)
        return;
    // "--" ends the browser's switches, but the command of a desktop entry is often a wrapper script
    // that takes "--" for itself and hands what follows on as switches. No URL begins with "-" (a
    // scheme begins with a letter), so such a text is not handed over at all.
    QStringList pages;
    for (const QString& url : urls)
        if (!url.startsWith(u'-'))
            pages.append(url);
    startDetached(application->program, application->arguments + switches + QStringList{u"--"_s} + pages);
}

void Applications::showPage(const QString& bundleID, const QStringList& switches, const QString& page)
{
    // A Linux browser offers no scripting port through which a blank tab could be pointed at its own
    // pages, so the page address is handed over like any other. Chromium refuses its internal pages
    // from the command line and shows a new tab instead: the browser still comes up in that profile.
    open(bundleID, switches, {page});
}

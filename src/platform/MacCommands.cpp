/*
 * Builds program paths and argument lists as plain text and runs nothing itself. scriptArguments
 * wraps the text of blankTabScript as one -e argument, newlines included, while openArguments
 * stands on its own.
 */
#include "platform/MacCommands.h"

using namespace Qt::StringLiterals;

QString MacCommands::openProgram()
{
    return u"/usr/bin/open"_s;
}

QString MacCommands::scriptProgram()
{
    return u"/usr/bin/osascript"_s;
}

QStringList MacCommands::openArguments(const QString& bundleID, const QStringList& switches, const QStringList& urls)
{
    // Everything after --args goes to the application, so the later "--" is read by the browser
    // and not by open.
    return QStringList{u"-n"_s, u"-b"_s, bundleID, u"--args"_s} + switches + QStringList{u"--"_s} + urls;
}

QString MacCommands::blankTabScript(const QString& bundleID, const QString& page)
{
    // The try block swallows a failed round, and the delay stands outside it so that such a round
    // waits too. The script returns at the first blank tab, or ends quietly after about 4 seconds
    // of pauses.
    const QStringList lines{
        u"repeat 40 times"_s,
        u"    try"_s,
        u"        tell application id \""_s + bundleID + u'"',
        u"            if (count of windows) > 0 and URL of active tab of front window is \"about:blank\" then"_s,
        u"                set URL of active tab of front window to \""_s + page + u'"',
        u"                return"_s,
        u"            end if"_s,
        u"        end tell"_s,
        u"    end try"_s,
        u"    delay 0.1"_s,
        u"end repeat"_s,
    };
    return lines.join(u'\n');
}

QStringList MacCommands::scriptArguments(const QString& bundleID, const QString& page)
{
    return {u"-e"_s, blankTabScript(bundleID, page)};
}

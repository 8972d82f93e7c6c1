#pragma once
// The commands through which a macOS build opens browsers: the argument list of /usr/bin/open that
// starts a browser with switches of its own, and the script run by /usr/bin/osascript that points a
// blank tab at a browser-internal page. Pure text, so that it is checked on every system.

#include <QString>
#include <QStringList>

namespace MacCommands {
QString openProgram();   // "/usr/bin/open"
QString scriptProgram(); // "/usr/bin/osascript"

// A new instance of the application with that bundle identifier, given `switches`, then "--" so that a
// URL text beginning with "-" stays a URL, then every URL text unchanged.
QStringList openArguments(const QString& bundleID, const QStringList& switches, const QStringList& urls);

// Tries 40 times, 0.1 s apart, to find the browser's front window showing a blank active tab and to
// point that tab at `page`. Both texts are inserted unchanged: they are fixed page addresses.
QString blankTabScript(const QString& bundleID, const QString& page);
QStringList scriptArguments(const QString& bundleID, const QString& page);
} // namespace MacCommands

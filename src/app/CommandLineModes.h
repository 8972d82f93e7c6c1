#pragma once
// The command-line modes: each reads the browsers afresh, prints plain text to standard output and
// returns the exit status. None of them creates the library object or writes a setting.

#include "app/CommandLine.h"

struct LibrarySnapshot;

namespace CommandLineModes {
int printSummary();
// The summary's lines for a snapshot, each made safe for a terminal and ended by a line feed, all but the
// closing timing line.
QString summaryText(const LibrarySnapshot& snapshot);
// Also names on standard error each exported source whose bookmarks could not be read; fails when none
// of the exported sources could be read.
int printExport(const QString& format, const std::optional<QString>& sourceID);
int printFormats();
int printTop();
int printSearch(const QString& query, const std::optional<QString>& site);
// Needs a QCoreApplication: the watcher's reports arrive through its event loop.
int printChanges(double seconds);

// Runs the mode the command line asks for; the windowed start is not one of them.
int run(const CommandLine& line);
} // namespace CommandLineModes

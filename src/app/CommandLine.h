#pragma once
// The command line, decided before anything else exists: which mode runs and with which values.

#include <QString>
#include <QStringList>

#include <optional>

struct CommandLine {
    enum class Mode { windowed, summary, exportBookmarks, badFormat, top, search, site, watch };

    Mode mode = Mode::windowed;
    QString format;                  // exportBookmarks: "html", "markdown" or "csv"
    std::optional<QString> sourceID; // exportBookmarks: the value after "--source"
    QString query;                   // search: every argument after "--search", joined by blanks
    std::optional<QString> site;     // site: the value after "--site"
    double seconds = 60;             // watch: how long to watch

    static const QStringList& formats();

    // Reads the whole argument list, the program's own path included; options are tested in a fixed order.
    static CommandLine parse(const QStringList& arguments);
};

#include "app/CommandLineModes.h"

#include "app/TerminalText.h"
#include "app/WatchPeriod.h"

#include "library/BookmarkExport.h"
#include "library/Library.h"
#include "platform/AccessRefusal.h"
#include "platform/LocaleTimes.h"
#include "platform/StandardOutput.h"
#include "sources/BrowserWatcher.h"
#include "sources/Site.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

void write(const QString& text)
{
    StandardOutput::write(text.toUtf8());
}

// Every line of the human-readable modes; titles, folder names and paths in it come from browser files.
void printLine(const QString& text)
{
    write(TerminalText::visible(text) + u'\n');
}

// Numeric date and short time, in the user's locale and time zone.
QString dateText(const QDateTime& date)
{
    return LocaleTimes::numericDateTime(date.toLocalTime(), QLocale::system());
}

// The time with seconds and without a date or time zone, in the user's locale.
QString timeText(const QTime& time)
{
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
    return QLocale::system().toString(time, format.trimmed());
}

QString seconds(const QElapsedTimer& timer)
{
    return QString::asprintf("%.2f", double(timer.nsecsElapsed()) / 1e9);
}

QString number(qint64 value)
{
    return QString::number(value);
}

QString sourceHeading(const Source& source)
{
    return displayName(source.kind) + QStringLiteral(" \u00B7 ") + source.name + QStringLiteral(": ");
}

Library::Snapshot readEverything()
{
    return Library::readAll(Library::storedDisabledProfiles(), std::nullopt, Library::Snapshot{}).result();
}

// Every profile the user has not switched off, in listing order.
QList<Source> enabledProfiles()
{
    const QSet<QString> disabled = Library::storedDisabledProfiles();
    QList<Source> sources = Library::allProfiles(std::nullopt);
    sources.removeIf([&](const Source& source) { return disabled.contains(source.id()); });
    return sources;
}

// What the summary counts of one source's rows.
struct SourceCounts {
    qint64 bookmarks = 0;
    qint64 history = 0;
    std::optional<QDateTime> latest;
};

// The counts of every source, from one walk over the bookmarks and one over the history: a walk per
// source took seconds with thousands of profiles. A row belongs to the source equal to its own in
// every field; rows of sources not listed count nowhere.
QHash<Source, SourceCounts> countsBySource(const LibrarySnapshot& snapshot)
{
    QHash<Source, SourceCounts> counts;
    counts.reserve(snapshot.sources.size());
    for (const Source& source : snapshot.sources)
        counts.insert(source, SourceCounts{});
    // Rows come in runs of one source, so the last one found is asked first.
    const Source* lastSource = nullptr;
    SourceCounts* last = nullptr;
    const auto countsOf = [&](const Source& source) -> SourceCounts* {
        if (!lastSource || !(*lastSource == source)) {
            const auto found = counts.find(source);
            last = found == counts.end() ? nullptr : &found.value();
            lastSource = &source;
        }
        return last;
    };
    for (const Bookmark& bookmark : snapshot.bookmarks)
        if (SourceCounts* own = countsOf(bookmark.source))
            ++own->bookmarks;
    lastSource = nullptr;
    for (const HistoryItem& item : snapshot.history) {
        SourceCounts* own = countsOf(item.source);
        if (!own)
            continue;
        ++own->history;
        if (!own->latest || item.lastVisit > *own->latest)
            own->latest = item.lastVisit;
    }
    return counts;
}

// A backup made by an export must not pass for whole when bookmarks are missing from it: each exported
// source whose bookmarks could not be read is named on standard error, as the summary shows it. Gives the
// export's status: a failure when none of its sources could be read.
int reportUnreadBookmarks(const LibrarySnapshot& snapshot, const std::optional<QString>& sourceID)
{
    qsizetype exported = 0;
    qsizetype unread = 0;
    for (const Source& source : snapshot.sources) {
        if (sourceID && source.id() != *sourceID)
            continue;
        ++exported;
        const auto problem = snapshot.bookmarkProblems.constFind(source.id());
        if (problem == snapshot.bookmarkProblems.cend())
            continue;
        ++unread;
        const QString text = TerminalText::visible(sourceHeading(source) + QStringLiteral("bookmarks not exported")) +
                             QStringLiteral("\n  ! ") + TerminalText::visible(*problem) + u'\n';
        std::fputs(text.toUtf8().constData(), stderr);
    }
    return unread > 0 && unread == exported ? 1 : 0;
}

} // namespace

QString CommandLineModes::summaryText(const LibrarySnapshot& snapshot)
{
    QString text;
    const auto line = [&text](const QString& part) { text += TerminalText::visible(part) + u'\n'; };
    const QHash<Source, SourceCounts> counts = countsBySource(snapshot);
    for (const Source& source : snapshot.sources) {
        const SourceCounts& own = *counts.constFind(source);
        const qint64 icons = snapshot.sourceFavicons.value(source.id()).size();
        line(sourceHeading(source) + number(own.bookmarks) + QStringLiteral(" bookmarks, ") + number(own.history) +
             QStringLiteral(" history URLs, latest visit ") +
             (own.latest ? dateText(*own.latest) : QStringLiteral("none")) + QStringLiteral(", ") + number(icons) +
             QStringLiteral(" site icons"));

        for (const BookmarkNode& node : snapshot.bookmarkTrees.value(source.id())) {
            qint64 folders = 0;
            if (node.children)
                folders = std::count_if(node.children->begin(), node.children->end(),
                                        [](const BookmarkNode& child) { return child.children.has_value(); });
            line(QStringLiteral("  ") + node.title + QStringLiteral(": ") + number(node.bookmarkCount()) +
                 QStringLiteral(" bookmarks, ") + number(folders) + QStringLiteral(" folders"));
        }
        // Each message made safe on its own: the line feeds between them are real, and the later
        // messages stand on lines of their own, unindented.
        const QStringList problems = snapshot.problems.value(source.id());
        for (qsizetype i = 0; i < problems.size(); ++i)
            line((i == 0 ? QStringLiteral("  ! ") : QString()) + problems.at(i));
    }

    // A set: the list's own search, once per profile, grew with the square of the profiles.
    const QSet<Source> enabled(snapshot.sources.begin(), snapshot.sources.end());
    QStringList turnedOff;
    for (const Source& profile : snapshot.browserProfiles)
        if (!enabled.contains(profile))
            turnedOff.append(profile.label());
    if (!turnedOff.isEmpty())
        line(QStringLiteral("Turned off in Settings: ") + turnedOff.join(QStringLiteral(", ")));
    if (snapshot.safariBlocked)
        line(AccessRefusal::safariBlocked(snapshot.safariRefusedFolder));
    return text;
}

int CommandLineModes::printSummary()
{
    QElapsedTimer timer;
    timer.start();
    const Library::Snapshot snapshot = readEverything();
    write(summaryText(snapshot));
    printLine(QStringLiteral("Read in ") + seconds(timer) + u's');
    return 0;
}

int CommandLineModes::printFormats()
{
    printLine(QStringLiteral("Formats: ") + CommandLine::formats().join(QStringLiteral(", ")));
    return 1;
}

int CommandLineModes::printExport(const QString& format, const std::optional<QString>& sourceID)
{
    const std::optional<BookmarkExport> exporter = BookmarkExport::fromRawValue(format);
    if (!exporter)
        return printFormats();
    const Library::Snapshot snapshot = readEverything();
    const QList<BookmarkNode> tree = Library::bookmarkTree(sourceID, snapshot);
    QList<Bookmark> flat = snapshot.bookmarks;
    if (sourceID)
        flat.removeIf([&](const Bookmark& bookmark) { return bookmark.source.id() != *sourceID; });
    write(exporter->render(tree, flat));
    return reportUnreadBookmarks(snapshot, sourceID);
}

int CommandLineModes::printSearch(const QString& query, const std::optional<QString>& site)
{
    QElapsedTimer timer;
    timer.start();
    const QList<Source> sources = enabledProfiles();
    const HistoryResults results =
        Library::history(HistoryQuery::matching(query, site, HistoryQuery::Order::latest), sources).result();

    // One walk over the matches: a walk per source grew with profiles × matches.
    QHash<Source, qint64> matches;
    for (const HistoryItem& item : results.items)
        ++matches[item.source];
    for (const Source& source : sources)
        if (const qint64 found = matches.value(source); found > 0)
            printLine(sourceHeading(source) + number(found));
    QList<HistoryItem> newest = results.items;
    std::stable_sort(newest.begin(), newest.end(),
                     [](const HistoryItem& a, const HistoryItem& b) { return a.lastVisit > b.lastVisit; });
    for (qsizetype i = 0; i < std::min<qsizetype>(5, newest.size()); ++i)
        printLine(QStringLiteral("  ") + dateText(newest[i].lastVisit) + QStringLiteral("  ") + newest[i].title);
    printLine(number(results.items.size()) + QStringLiteral(" matches") +
              (results.isCapped ? QStringLiteral(" (capped)") : QString()) + QStringLiteral(" in ") + seconds(timer) +
              u's');
    return 0;
}

int CommandLineModes::printTop()
{
    QElapsedTimer timer;
    timer.start();
    const QList<Source> sources = enabledProfiles();
    QList<HistoryItem> rows =
        Library::history(HistoryQuery::matching(QString(), std::nullopt, HistoryQuery::Order::mostVisited), sources)
            .result()
            .items;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const HistoryItem& a, const HistoryItem& b) { return a.visitCount > b.visitCount; });
    for (qsizetype i = 0; i < std::min<qsizetype>(10, rows.size()); ++i)
        printLine(number(rows[i].visitCount) + QStringLiteral("  ") + rows[i].source.name + QStringLiteral("  ") +
                  rows[i].site + QStringLiteral("  ") + rows[i].title);
    printLine(number(rows.size()) + QStringLiteral(" URLs in ") + seconds(timer) + u's');
    return 0;
}

int CommandLineModes::printChanges(double seconds)
{
    const QString header =
        QStringLiteral("Watching for ") + number(qint64(std::trunc(seconds))) + QStringLiteral("s\u2026");
    if (!(seconds > 0)) {
        printLine(header);
        return 0;
    }
    BrowserWatcher watcher([](const QSet<QString>& ids) {
        QStringList sorted(ids.begin(), ids.end());
        sorted.sort();
        printLine(timeText(QTime::currentTime()) + QStringLiteral("  changed: ") + sorted.join(QStringLiteral(", ")));
        // Written out at once also into a pipe or a file; a reader that went away ends the watch.
        if (!StandardOutput::flush())
            QCoreApplication::quit();
    });
    if (const QString failure = watcher.failure(); !failure.isEmpty()) {
        std::fprintf(stderr, "Couldn't watch for changes: %s\n", failure.toLocal8Bit().constData());
        return 1;
    }
    // Only once the watcher runs: a change made as soon as the header is seen is reported.
    printLine(header);
    if (StandardOutput::flush())
        WatchPeriod::run(seconds);
    return 0;
}

int CommandLineModes::run(const CommandLine& line)
{
    using Mode = CommandLine::Mode;
    switch (line.mode) {
    case Mode::summary: return printSummary();
    case Mode::exportBookmarks: return printExport(line.format, line.sourceID);
    case Mode::badFormat: return printFormats();
    case Mode::top: return printTop();
    case Mode::search: return printSearch(line.query, std::nullopt);
    case Mode::site:
        // The value is a site name as the program shows them, whichever way it was typed.
        return printSearch(QString(), line.site ? std::optional(Site::named(*line.site)) : std::nullopt);
    case Mode::watch: return printChanges(line.seconds);
    case Mode::windowed: break;
    }
    return 0;
}

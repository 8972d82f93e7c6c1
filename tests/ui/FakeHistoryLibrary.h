#pragma once
// A started Library over made-up Chrome profiles for the window tests: their history is held in memory,
// the history reader filters it as a search would, and every read is recorded.

#include "library/Library.h"

#include <QMutex>
#include <QTemporaryDir>
#include <QThreadPool>

#include <functional>
#include <memory>

class FakeHistoryLibrary {
public:
    FakeHistoryLibrary();

    // The profiles (set before make) and each one's visits by source id (changed only between loads).
    // The library must go before this object.
    QList<Source> sources;
    QHash<QString, QList<HistoryItem>> history;
    // The history reader of the Chrome profiles; none: the visits in history, filtered as a search would.
    std::function<QList<HistoryItem>(const Source&, const HistoryQuery&)> reader;

    // A library that has published its first snapshot.
    std::unique_ptr<Library> make();

    // The queries the history reader received, in order; the first load's recent-history reads included.
    QList<HistoryQuery> queries() const;
    // Only the searches: every read but the recent history of a load.
    QList<HistoryQuery> searches() const;

private:
    struct Log {
        mutable QMutex mutex;
        QList<HistoryQuery> queries;
    };
    std::shared_ptr<Log> log_ = std::make_shared<Log>();
    QTemporaryDir dir_;
    QThreadPool pool_;
};

// A visit of the source to url, at the time, with that many visits.
HistoryItem fakeVisit(const Source& source, int row, const QString& title, const QString& url, const QDateTime& when,
                      qint64 visits = 1);

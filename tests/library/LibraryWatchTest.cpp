// A running library over real browser files in a temporary home folder: a change to one profile's
// History database is noticed by the watcher and served by one partial reload of that profile.
#include "ChromiumFixture.h"
#include "EventWait.h"
#include "Ids.h"
#include "QtPrinters.h"
#include "StoreHarness.h"
#include "TempHome.h"
#include "TestDatabase.h"

#include "library/Library.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

// How often the real history reader ran for each source.
struct HistoryReads {
    // Guards the counts, which pool threads raise while the test's thread reads them.
    QMutex mutex;
    QHash<QString, int> bySource;

    int of(const QString& id)
    {
        QMutexLocker lock(&mutex);
        // A source that was never read has no entry and gives 0.
        return bySource.value(id);
    }
};

// Builds an unhidden row with one visit, using the address as its title too. The age is turned
// into milliseconds before the conversion to Chromium's time.
ChromiumFixture::UrlRow row(qint64 id, const QString& url, qint64 secondsAgo)
{
    const qint64 at = QDateTime::currentMSecsSinceEpoch() - secondsAgo * 1000;
    return {id, url, url, ChromiumFixture::chromiumTime(at), 1, 0};
}

// Three profiles across two browsers are loaded once, then one of them is edited. The per-source
// read counts tell a partial reload from a full one, which the resulting snapshot alone could not
// show.
TEST(LibraryWatch, AnEditedHistoryIsReloadedAloneOnceAfterTheQuietPeriod)
{
    TempHome home;
    const Source chrome = ChromiumFixture::source(Source::Kind::chrome, QStringLiteral("Default"));
    const Source chrome1 =
        ChromiumFixture::source(Source::Kind::chrome, QStringLiteral("Profile 1"), QStringLiteral("Work"));
    const Source edge = ChromiumFixture::source(Source::Kind::edge, QStringLiteral("Default"));
    ChromiumFixture::writeLocalState(
        Source::Kind::chrome, {{QStringLiteral("Default"), ChromiumFixture::profileEntry(QStringLiteral("Person 1"))},
                               {QStringLiteral("Profile 1"), ChromiumFixture::profileEntry(QStringLiteral("Work"))}});
    ChromiumFixture::writeLocalState(
        Source::Kind::edge, {{QStringLiteral("Default"), ChromiumFixture::profileEntry(QStringLiteral("Person 1"))}});
    const QString history = ChromiumFixture::writeHistory(chrome, {row(1, QStringLiteral("https://a.example/"), 60)});
    ChromiumFixture::writeHistory(chrome1, {row(1, QStringLiteral("https://b.example/"), 60)});
    ChromiumFixture::writeHistory(edge, {row(1, QStringLiteral("https://c.example/"), 60)});

    QThreadPool pool;
    pool.setMaxThreadCount(2);
    // Shared between the test and the reader stored in the options, so the counts live as long as
    // either needs them.
    const auto reads = std::make_shared<HistoryReads>();
    Library::Options options;
    options.context.pool = &pool;
    options.context.readers.chromiumHistory =
        [reads, real = options.context.readers.chromiumHistory](const Source& source, const HistoryQuery& query) {
            {
                // The lock covers the count and is released before the real read, so two pool
                // threads can still read different profiles at once.
                QMutexLocker lock(&reads->mutex);
                ++reads->bySource[source.id()];
            }
            return real(source, query);
        };
    options.watcherLatency = 50ms;
    // Latency and quiet period add up to about 250 ms. The waits of 400 and 600 ms further down
    // are longer than that, so an unwanted reload would have time to show up.
    options.debounce = 200ms;
    options.removeLeftovers = [] {};
    QTemporaryDir settings;
    Library library(Defaults(settings.filePath(QStringLiteral("settings.ini"))), std::move(options));
    library.start();
    // Both conditions are needed: the generation says that a snapshot was published, isLoading
    // that no other load is still under way.
    ASSERT_TRUE(EventWait::until([&] { return library.generation() == 1 && !library.isLoading(); }, 10s));
    EXPECT_EQ(idsOf(library.snapshot().sources), (QStringList{chrome.id(), chrome1.id(), edge.id()}));
    // Nothing the first load did counts as a change of the browsers' files.
    EventWait::spin(400ms);
    ASSERT_EQ(library.generation(), 1);

    {
        // The block limits the life of the database object to the insert, so it is gone before the
        // wait for the reload begins.
        TestDatabase database(history);
        const ChromiumFixture::UrlRow added = row(2, QStringLiteral("https://new.example/"), 1);
        // Dereferencing url and title is fine here because row() fills both.
        database.run(QStringLiteral("INSERT INTO urls(id, url, title, visit_count, last_visit_time, hidden) "
                                    "VALUES (?, ?, ?, ?, ?, ?)"),
                     {added.id, *added.url, *added.title, added.visitCount, added.lastVisitTime, added.hidden});
    }

    ASSERT_TRUE(EventWait::until([&] { return library.generation() == 2 && !library.isLoading(); }, 10s));
    // The wait above ends as soon as generation 2 is idle. Going on for a while catches a second
    // reload caused by the same edit.
    EventWait::spin(600ms);
    EXPECT_EQ(library.generation(), 2) << "one reload for the one change";
    // One read from the first load and one from the reload.
    EXPECT_EQ(reads->of(chrome.id()), 2);
    EXPECT_EQ(reads->of(chrome1.id()), 1) << "the other profiles are reused, not read";
    EXPECT_EQ(reads->of(edge.id()), 1);
    // Rows are grouped by source in the order of the sources, and run from newest to oldest within
    // one. Edge's row was stamped after the other two original rows and still comes last.
    EXPECT_EQ(idsOf(library.snapshot().history),
              (QStringList{QStringLiteral("chrome/Default/2"), QStringLiteral("chrome/Default/1"),
                           QStringLiteral("chrome/Profile 1/1"), QStringLiteral("edge/Default/1")}));
    EXPECT_EQ(library.menuRecent().first().url, QStringLiteral("https://new.example/"));
}

// Qt's messages while it lives, and only those.
class MessageLog {
public:
    // A message handler is a plain function without a user pointer, so record() has to be static
    // and keep its messages in static storage.
    MessageLog() { previous_ = qInstallMessageHandler(&MessageLog::record); }
    ~MessageLog()
    {
        qInstallMessageHandler(previous_);
        // The list outlives the object, so it is emptied here; otherwise the next log would start
        // with old messages.
        lines().clear();
    }
    static QStringList& lines()
    {
        static QStringList recorded;
        return recorded;
    }

private:
    static void record(QtMsgType, const QMessageLogContext&, const QString& message) { lines().append(message); }
    QtMessageHandler previous_;
};

TEST(LibraryWatch, AWatcherThatCannotRunIsLoggedOnceAndTheLibraryGoesOn)
{
    StoreHarness harness;
    harness.browsers.chromiumProfiles = {chromeSource(QStringLiteral("Default"))};
    harness.browsers.sources[QStringLiteral("chrome/Default")].history =
        visits(chromeSource(QStringLiteral("Default")), 2);
    // Must be set before started(), because the failure text is copied into the event stream when
    // the watcher is made.
    harness.watcherFailure = QStringLiteral("the system gave no inotify instance (Too many open files)");
    const MessageLog log;
    const std::unique_ptr<Library> library = harness.started();
    EXPECT_EQ(library->snapshot().history.size(), 2);
    // A second load must neither log the failure again nor be held up by it, hence one message
    // after two generations.
    library->load();
    ASSERT_TRUE(StoreHarness::loaded(*library, 2));
    // Stops the test on an empty list, where first() below would not be valid.
    ASSERT_EQ(MessageLog::lines().size(), 1) << MessageLog::lines().join(u'\n').toStdString();
    EXPECT_TRUE(MessageLog::lines().first().contains(harness.watcherFailure))
        << MessageLog::lines().first().toStdString();
}

} // namespace

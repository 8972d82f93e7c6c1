/*
 * Runs history searches over fake readers and checks how the rows of several sources are merged
 * into one result. Each test fills the fake's sources first, because pool threads read them during
 * the search, then calls the search helper, which waits for the future. The checks compare the
 * merged rows and the capped flag, and several also use the fake's records of calls, pauses,
 * threads and queries. The searches get their sources directly, so no library object is started or
 * loaded.
 */
#include "FakeBrowsers.h"
#include "Ids.h"

#include "library/Library.h"

#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

class LibraryHistory : public testing::Test {
protected:
    // Two threads are the least that lets the parallel test see two readers at work at the same
    // time.
    void SetUp() override { pool.setMaxThreadCount(2); }

    // Blocks the test thread by polling, so the readers have to run on the pool. A search that
    // does not finish in time fails the test and yields an empty result, so the caller's checks
    // still have something to read.
    HistoryResults search(const HistoryQuery& query, const QList<Source>& sources)
    {
        const auto results = resultWithin(Library::history(query, sources, fake.context(&pool)));
        EXPECT_TRUE(results.has_value()) << "the search did not finish";
        return results.value_or(HistoryResults{});
    }

    const Source safari = Source::safari();
    const Source chrome = chromeSource(QStringLiteral("Default"));
    const Source edge = edgeSource(QStringLiteral("Default"));
    QThreadPool pool;
    FakeBrowsers fake;
};

// A result counts as capped when the query has words or a site and at least one source returns as
// many rows as the limit. The cases rely on a default limit of 1000: 999 rows from every source is
// not capped, 1000 from one is.
TEST_F(LibraryHistory, IsCappedOnlyWhenANarrowedSearchFillsTheLimitOfASource)
{
    struct Case {
        const char* name;
        HistoryQuery query;
        QList<int> counts; // rows given by safari, chrome, edge
        bool capped;
    };
    const HistoryQuery word = HistoryQuery::matching(QStringLiteral("news"));
    const HistoryQuery onSite = HistoryQuery::matching(QString(), QStringLiteral("a.example"));
    const HistoryQuery mostVisited = HistoryQuery::matching(QString(), std::nullopt, HistoryQuery::Order::mostVisited);
    HistoryQuery small = word;
    // With this limit the five rows from edge are enough to cap the result.
    small.limit = 5;
    const Case cases[] = {
        {"a word, one source at the limit", word, {3, 1000, 10}, true},
        {"a word, every source one below", word, {999, 999, 999}, false},
        {"a site, one source at the limit", onSite, {1000, 0, 0}, true},
        {"no words nor site, at the limit", HistoryQuery::recent(), {1000, 1000, 0}, false},
        {"most visited without words, at the limit", mostVisited, {0, 1000, 0}, false},
        {"a smaller limit reached", small, {0, 0, 5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake for each case starts the call counts at zero, so the checks for exactly one
        // call hold in every case.
        fake = FakeBrowsers();
        fake.sources[safari.id()].history = visits(safari, c.counts[0]);
        fake.sources[chrome.id()].history = visits(chrome, c.counts[1]);
        fake.sources[edge.id()].history = visits(edge, c.counts[2]);

        const HistoryResults results = search(c.query, {safari, chrome, edge});

        EXPECT_EQ(results.isCapped, c.capped);
        // Reaching the limit drops no rows: the first case gives 3 + 1000 + 10 = 1013. The
        // generated rows are on a.example, so the site case keeps all of its own too.
        EXPECT_EQ(results.items.size(), c.counts[0] + c.counts[1] + c.counts[2]);
        EXPECT_EQ(fake.calls(QStringLiteral("history"), safari.id()), 1);
        EXPECT_EQ(fake.calls(QStringLiteral("history"), edge.id()), 1);
    }
}

TEST_F(LibraryHistory, ASiteSearchKeepsOnlyRowsOfThatSite)
{
    // The www form counts as the same site. Another subdomain does not, nor does a URL that has
    // the site merely in its query string.
    fake.sources[chrome.id()].history = {
        visit(chrome, 1, QStringLiteral("https://a.example/x")),
        visit(chrome, 2, QStringLiteral("https://www.a.example/y")),
        visit(chrome, 3, QStringLiteral("https://other.example/?to=https://a.example/z")),
        visit(chrome, 4, QStringLiteral("https://sub.a.example/w")),
    };
    // Exactly the limit, and all on another host: every row is filtered out, yet they still make
    // the result capped.
    fake.sources[edge.id()].history = visits(edge, 1000, QStringLiteral("elsewhere.example"));

    const HistoryResults results =
        search(HistoryQuery::matching(QString(), QStringLiteral("a.example")), {chrome, edge});

    EXPECT_EQ(idsOf(results.items),
              (QStringList{QStringLiteral("chrome/Default/1"), QStringLiteral("chrome/Default/2")}));
    EXPECT_TRUE(results.isCapped) << "the cap is decided before the site filter";
}

TEST_F(LibraryHistory, AFailingSourceContributesNothingAndTheOthersStillAnswer)
{
    // One source fails with a ReadError and the other with a general exception, since the search
    // must survive both. Both keep failing, so a retry could not hide the error.
    fake.sources[safari.id()].historyFailure = FakeFailure{ReadError::noAccess(QStringLiteral("/s/History.db"))};
    fake.sources[chrome.id()].historyFailure = FakeFailure{std::runtime_error("broken")};
    fake.sources[edge.id()].history = visits(edge, 2);

    const HistoryResults results = search(HistoryQuery::matching(QStringLiteral("page")), {safari, chrome, edge});

    EXPECT_EQ(results.items, fake.sources[edge.id()].history);
    EXPECT_FALSE(results.isCapped);
    EXPECT_TRUE(fake.pauses().isEmpty()) << "a search never retries";
}

TEST_F(LibraryHistory, QueriesEverySourceAtOnceOffTheCallingThread)
{
    // The 5 ms delay makes the calls of the two pool threads overlap, which mostAtOnce then shows.
    const QList<Source> sources = fake.addChromeProfiles(20, std::chrono::milliseconds(5));
    for (const Source& source : sources)
        fake.sources[source.id()].history = visits(source, 1);
    const HistoryQuery query =
        HistoryQuery::matching(QStringLiteral("page"), std::nullopt, HistoryQuery::Order::mostVisited);

    const HistoryResults results = search(query, sources);

    EXPECT_EQ(results.items.size(), 20);
    EXPECT_GE(fake.mostAtOnce(), 2);
    EXPECT_FALSE(fake.threads().contains(QThread::currentThread()));
    // Each reader must get the caller's words and order, not a default query.
    for (const HistoryQuery& seen : fake.queries()) {
        EXPECT_EQ(seen.words, query.words);
        EXPECT_EQ(seen.order, HistoryQuery::Order::mostVisited);
    }
}

// With nothing to wait for, the future must still finish, or the helper would report a timeout.
TEST_F(LibraryHistory, NoSourcesGiveAnEmptyResult)
{
    const HistoryResults results = search(HistoryQuery::matching(QStringLiteral("x")), {});
    EXPECT_TRUE(results.items.isEmpty());
    EXPECT_FALSE(results.isCapped);
}

} // namespace

// Reads and searches wait for their per-source tasks on the same pool that runs them.
#include "FakeBrowsers.h"

#include "library/Library.h"

#include <QThreadPool>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The waiting thread lets the pool put another worker in its place: even with one worker, sources overlap.
TEST(LibraryNesting, OneWorkerStillReadsTwoSourcesAtOnce)
{
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    FakeBrowsers fake;
    fake.addChromeProfiles(4, 20ms);

    ASSERT_TRUE(resultWithin(Library::readAll({}, {}, {}, fake.context(&pool))));
    EXPECT_GE(fake.mostAtOnce(), 2);
}

// A load and two searches at once on a single worker: the nested waits must not starve one another.
TEST(LibraryNesting, ReadsAndSearchesAtOnceOnOneWorkerAllFinish)
{
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    FakeBrowsers fake;
    for (const Source& source : fake.addChromeProfiles(6, 2ms))
        fake.sources[source.id()].history = visits(source, 2);
    auto load = Library::readAll({}, {}, {}, fake.context(&pool));
    auto first =
        Library::history(HistoryQuery::matching(QStringLiteral("a")), fake.chromiumProfiles, fake.context(&pool));
    auto second = Library::history(HistoryQuery::recent(), fake.chromiumProfiles, fake.context(&pool));

    const auto snapshot = resultWithin(load);
    const auto a = resultWithin(first);
    const auto b = resultWithin(second);
    ASSERT_TRUE(snapshot && a && b);
    EXPECT_EQ(snapshot->history.size(), 12);
    EXPECT_EQ(a->items.size(), 12);
    EXPECT_EQ(b->items.size(), 12);
}

} // namespace

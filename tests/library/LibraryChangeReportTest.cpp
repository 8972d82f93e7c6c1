// Change reports from the watcher: collected for a quiet period after the first of a burst, then
// served by one load of just those sources; disabled ids are dropped on arrival.
#include "EventWait.h"
#include "StoreHarness.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A quiet period long enough that reports 0, 2 and 4 tenths of it apart arrive in time on a busy machine.
constexpr std::chrono::milliseconds quiet{400};

struct Report {
    std::chrono::milliseconds after; // since the previous report
    QSet<QString> ids;
};

// Each test configures a harness before starting its library. The table test builds a fresh
// harness for each case, so read counts and generations start over.
class LibraryChangeReport : public testing::Test {
protected:
    void SetUp() override { configure(harness); }

    // Takes the harness as a parameter so that it serves both the fixture's own harness and the
    // one each case makes.
    void configure(StoreHarness& h) const
    {
        h.debounce = quiet;
        h.browsers.chromiumProfiles = {p0, p1, off};
        // The disabled profile stays in the profile list, so its zero reads come from the setting
        // and not from the source being unknown.
        h.defaults().setStringList("disabledProfiles", {off.id()});
    }

    int reads(const Source& source) const { return harness.browsers.calls(QStringLiteral("history"), source.id()); }

    StoreHarness harness;
    const Source p0 = chromeSource(QStringLiteral("Profile 0"));
    const Source p1 = chromeSource(QStringLiteral("Profile 1"));
    const Source off = chromeSource(QStringLiteral("Profile 9"));
};

TEST_F(LibraryChangeReport, ABurstIsServedByOneLoadOfItsSourcesAfterTheQuietPeriod)
{
    struct Case {
        const char* name;
        QList<Report> reports;
        // Loads beyond the first full one, which is generation 1; the read counts below likewise
        // leave out that first read.
        qint64 passes;
        int p0Reads;
        int p1Reads;
    };
    const Case cases[] = {
        {"three reports 0, 2 and 4 tenths apart",
         {{0ms, {p0.id()}}, {quiet / 5 * 2, {p0.id()}}, {quiet / 5 * 2, {p0.id()}}},
         1,
         1,
         0},
        {"two sources in one burst", {{0ms, {p0.id()}}, {quiet / 3, {p1.id()}}}, 1, 1, 1},
        {"a disabled source alongside", {{0ms, {p0.id(), off.id()}}}, 1, 1, 0},
        {"only a disabled source", {{0ms, {off.id()}}}, 0, 0, 0},
        {"a report after the period closed opens another", {{0ms, {p0.id()}}, {quiet * 2, {p1.id()}}}, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreHarness local;
        configure(local);
        const std::unique_ptr<Library> library = local.started();
        ASSERT_TRUE(local.report);

        QElapsedTimer sinceFirst;
        qint64 firstPassAt = -1;
        // Connected once the first load is over, so it records just the first load caused by a
        // report; -1 means that none has begun.
        QObject::connect(library.get(), &Library::isLoadingChanged, library.get(), [&] {
            if (library->isLoading() && firstPassAt < 0)
                firstPassAt = sinceFirst.elapsed();
        });
        qint64 lastReportAt = 0;
        for (const Report& report : c.reports) {
            EventWait::spin(report.after);
            // The clock starts right before the first report is sent, so both times count from
            // that report and not from the wait before it.
            if (!sinceFirst.isValid())
                sinceFirst.start();
            lastReportAt = sinceFirst.elapsed();
            local.report(report.ids);
        }
        // With no pass expected this holds at once, so the extra quiet period spun afterwards is
        // what would expose an unwanted load.
        EventWait::until([&] { return library->generation() == 1 + c.passes && !library->isLoading(); }, quiet * 4);
        EventWait::spin(quiet);

        EXPECT_EQ(library->generation(), 1 + c.passes);
        EXPECT_EQ(local.browsers.calls(QStringLiteral("history"), p0.id()) - 1, c.p0Reads);
        EXPECT_EQ(local.browsers.calls(QStringLiteral("history"), p1.id()) - 1, c.p1Reads);
        EXPECT_EQ(local.browsers.calls(QStringLiteral("history"), off.id()), 0);
        if (c.passes > 0) {
            EXPECT_GE(firstPassAt, quiet.count()) << "the load waits for the quiet period after the first report";
        }
        // With reports at 0, 160 and 320 ms the load is due near 400 ms; a period restarted by the
        // last report would end near 720 ms.
        if (c.passes == 1 && c.reports.size() > 1) {
            EXPECT_LT(firstPassAt, lastReportAt + quiet.count()) << "later reports do not extend the period";
        }
    }
}

TEST_F(LibraryChangeReport, AReportDuringTheLoadOfAPeriodOpensANewPeriod)
{
    harness.debounce = 80ms;
    // The slow read keeps the pass for p0 running while the report for p1 arrives.
    harness.browsers.sources[p0.id()].delay = 150ms;
    const std::unique_ptr<Library> library = harness.started();

    harness.report({p0.id()});
    ASSERT_TRUE(EventWait::until([&] { return library->isLoading(); }));
    harness.report({p1.id()});

    // Generation 1 is the first load, 2 the pass for p0 and 3 the pass for p1, so each profile is
    // read twice.
    ASSERT_TRUE(StoreHarness::loaded(*library, 3));
    EventWait::spin(250ms);
    EXPECT_EQ(library->generation(), 3);
    EXPECT_EQ(reads(p0), 2);
    EXPECT_EQ(reads(p1), 2);
}

} // namespace

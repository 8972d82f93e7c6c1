// The history table's item model, checked by Qt's model tester while its rows are filtered, re-sorted,
// regrouped and reloaded; a re-sort keeps the persistent indexes, a new list resets the model.
#include "EventWait.h"
#include "FakeHistoryLibrary.h"

#include "ui/tables/HistoryModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Builds a library, a table and a model over five visits in two profiles, and waits for the first
// publication before each test body runs. Tests change the table or the library, call
// waitForPublication() and then look at the model, because results arrive through the event loop
// and not when setInputs() returns.
class HistoryModelChanges : public testing::Test {
protected:
    void SetUp() override
    {
        fake.sources = {work, home};
        const QDateTime now = QDateTime::currentDateTime();
        fake.history[work.id()] = {
            fakeVisit(work, 1, u"Git guide"_s, u"https://git.example/guide"_s, now.addSecs(-60), 1234),
            fakeVisit(work, 2, u"Apple pie"_s, u"https://food.example/pie"_s, now.addDays(-1), 12),
            fakeVisit(work, 3, u"Zebra"_s, u"https://zoo.example/zebra"_s, now.addDays(-20), 1),
        };
        fake.history[home.id()] = {
            fakeVisit(home, 1, u"Git log"_s, u"https://git.example/log"_s, now.addSecs(-10), 2),
            fakeVisit(home, 2, u"Notes"_s, u"about:blank"_s, now.addDays(-70), 7),
        };
        library = fake.make();
        HistoryTable::Options options;
        // The pause before a text search is cut to nothing, yet it still is a coroutine step as in
        // the real table.
        options.refine.pause = [](std::chrono::milliseconds) -> QCoro::Task<> { co_await pauseFor(0ms); };
        table = std::make_unique<HistoryTable>(
            *library, HistoryTable::Mode::recent,
            HistoryTable::Inputs{std::nullopt, QString(), std::nullopt, Grouping::day}, options);
        model = std::make_unique<HistoryModel>(*table, *library);
        // In fatal mode the tester ends the run at the first broken model rule, so each change a
        // test makes is also checked for consistent indexes, parents and row signals.
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        // The spy can only be attached once the table exists. The wait below relies on the first
        // publication coming later, from the event loop.
        published = std::make_unique<QSignalSpy>(table.get(), &HistoryTable::published);
        waitForPublication();
    }

    // Waits for the publication after the last one seen; a run can also publish before the call.
    void waitForPublication()
    {
        // Counting against seen, not waiting for a fresh signal, catches a publication that came
        // before the call. One call takes in all that have arrived so far. A failed assertion here
        // leaves only this helper, not the test that called it.
        ASSERT_TRUE(EventWait::until([&] { return published->size() > seen; }));
        seen = published->size();
    }

    // Row ids in display order across all sections; positions count visit rows only, so headers do
    // not appear.
    QStringList shownIDs() const
    {
        QStringList ids;
        for (qsizetype position = 0; position < model->shownRows().size(); ++position)
            ids.append(model->indexOfPosition(position).data(SectionedModel::rowIDRole).toString());
        return ids;
    }

    // Texts of the top-level rows. These are section headers only while the list is grouped; in a
    // flat list they would be the visits themselves.
    QStringList sectionTitles() const
    {
        QStringList titles;
        for (int row = 0; row < model->rowCount(); ++row)
            titles.append(model->index(row, 0).data().toString());
        return titles;
    }

    const Source work{Source::Kind::chrome, u"Default"_s, u"Work"_s, {}};
    const Source home{Source::Kind::chrome, u"Profile 1"_s, u"Home"_s, {}};
    FakeHistoryLibrary fake;
    // Declaration order matters from here on: members are destroyed in reverse, so spy, tester and
    // model go before the table, and the table before the library it refers to.
    std::unique_ptr<Library> library;
    std::unique_ptr<HistoryTable> table;
    std::unique_ptr<HistoryModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::unique_ptr<QSignalSpy> published;
    qsizetype seen = 0;
};

TEST_F(HistoryModelChanges, SectionsHoldTheirRowsAsChildrenAndAFlatListHasNone)
{
    ASSERT_EQ(model->columnCount(), 5);
    EXPECT_EQ(sectionTitles().first(), u"Today"_s);
    const QModelIndex today = model->index(0, 0);
    // Only the visits of 10 and 60 seconds ago belong here, one from each profile; the others are
    // 1, 20 and 70 days old.
    EXPECT_EQ(model->rowCount(today), 2);
    EXPECT_FALSE(model->flags(today).testFlag(Qt::ItemIsSelectable));
    EXPECT_EQ(model->index(0, 0, today).data().toString(), u"Git log"_s);
    EXPECT_EQ(shownIDs(), (QStringList{u"chrome/Profile 1/1"_s, u"chrome/Default/1"_s, u"chrome/Default/2"_s,
                                       u"chrome/Default/3"_s, u"chrome/Profile 1/2"_s}));

    table->setInputs({std::nullopt, QString(), std::nullopt, Grouping::none});
    waitForPublication();
    // Without grouping the five visits are themselves the top-level rows, and they can be
    // selected, which the header above could not.
    EXPECT_EQ(model->rowCount(), 5);
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 0);
    EXPECT_TRUE(model->flags(model->index(0, 0)).testFlag(Qt::ItemIsSelectable));
}

TEST_F(HistoryModelChanges, AReSortMovesPersistentIndexesAndANewListResets)
{
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy layouts(model.get(), &QAbstractItemModel::layoutChanged);
    // Zebra is at position 3 of the newest-first order. Column 1 is taken instead of 0 so that the
    // later column check would notice an index put back in the first column.
    const QPersistentModelIndex zebra = model->indexOfPosition(shownIDs().indexOf(u"chrome/Default/3"_s), 1);
    const QPersistentModelIndex today = model->index(0, 0);

    table->sortBy(HistoryColumn::title);
    waitForPublication();
    // A view loses its selection and scroll position on a reset, so a re-sort must announce itself
    // as one layout change.
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(layouts.size(), 1);
    ASSERT_TRUE(zebra.isValid());
    EXPECT_EQ(zebra.data(SectionedModel::rowIDRole).toString(), u"chrome/Default/3"_s);
    EXPECT_EQ(zebra.column(), 1);
    EXPECT_EQ(today.data().toString(), u"Today"_s);
    // Git log came first here by time; by title Git guide does. The header's own index still leads
    // to the right children.
    EXPECT_EQ(model->index(0, 0, today).data().toString(), u"Git guide"_s);

    // A reload that drops a row keeps the list; the dropped row's index goes invalid.
    fake.history[work.id()].removeLast();
    // The last Work visit is Zebra, so four of the five rows remain after the load.
    library->load();
    waitForPublication();
    EXPECT_EQ(resets.size(), 0);
    EXPECT_FALSE(zebra.isValid());
    EXPECT_EQ(model->shownRows().size(), 4);

    table->setInputs({std::nullopt, u"git"_s, std::nullopt, Grouping::site});
    waitForPublication();
    // This is the first reset in the whole test, as neither the re-sort nor the reload caused one.
    // It also invalidates the persistent header index.
    EXPECT_EQ(resets.size(), 1);
    EXPECT_FALSE(today.isValid());
    // Both matches for git are on the same site, hence one section.
    EXPECT_EQ(sectionTitles(), QStringList{u"git.example"_s});
    EXPECT_FALSE(model->index(0, 0).data(Qt::DecorationRole).isNull());

    // Regrouping the same search is a new list too; back to sections by day it works from the cache.
    table->setInputs({std::nullopt, u"git"_s, std::nullopt, Grouping::day});
    waitForPublication();
    EXPECT_EQ(resets.size(), 2);
    EXPECT_EQ(sectionTitles(), QStringList{u"Today"_s});
}

TEST_F(HistoryModelChanges, CellsShowTheRowsInTheUsersLocale)
{
    // A default-constructed QLocale takes on the current default, so it has to be made before the
    // default is replaced.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    table->setInputs({std::nullopt, QString(), std::nullopt, Grouping::none});
    waitForPublication();
    // In a flat list a position equals a top-level row, which is why the index in shownIDs() can
    // be used as the row below.
    const int row = static_cast<int>(shownIDs().indexOf(u"chrome/Default/1"_s));
    EXPECT_EQ(model->index(row, 0).data(Qt::ToolTipRole).toString(), u"Git guide"_s);
    EXPECT_FALSE(model->index(row, 0).data(Qt::DecorationRole).isNull());
    EXPECT_EQ(model->index(row, 1).data(Qt::ToolTipRole).toString(), u"https://git.example/guide"_s);
    EXPECT_TRUE(model->index(row, 1).data(Qt::ForegroundRole).isValid());
    // The count of 1234 gets the group separator of the default locale set above.
    EXPECT_EQ(model->index(row, 3).data().toString(), u"1,234"_s);
    EXPECT_EQ(model->index(row, 4).data().toString(), work.label());
    EXPECT_FALSE(model->index(row, 4).data(Qt::DecorationRole).isNull());
    // A row without a site still shows an icon: the globe.
    const int blank = static_cast<int>(shownIDs().indexOf(u"chrome/Profile 1/2"_s));
    EXPECT_FALSE(model->index(blank, 0).data(Qt::DecorationRole).isNull());
    // The default locale is process-wide and would leak into later tests. The checks above are
    // non-fatal, so this line is reached even when one fails.
    QLocale::setDefault(previous);

    const QDateTime when(QDate(2026, 11, 17), QTime(15, 5));
    // The locale is passed in, so these results do not depend on the default just restored. 15:05
    // must read 3:05 PM in the first and stay 15:05 in the second.
    const QString us = HistoryModel::lastVisitedText(when, QLocale(QLocale::English, QLocale::UnitedStates));
    const QString de = HistoryModel::lastVisitedText(when, QLocale(QLocale::German, QLocale::Germany));
    for (const QString& part : {u"Nov"_s, u"17"_s, u"2026"_s, u"3:05"_s, u"PM"_s})
        EXPECT_TRUE(us.contains(part)) << qPrintable(us) << " lacks " << qPrintable(part);
    for (const QString& part : {u"Nov"_s, u"17"_s, u"2026"_s, u"15:05"_s})
        EXPECT_TRUE(de.contains(part)) << qPrintable(de) << " lacks " << qPrintable(part);
    // The date is a Tuesday, so a long date format would show one of these names.
    EXPECT_FALSE(us.contains(u"Tuesday"_s) || de.contains(u"Dienstag"_s)) << qPrintable(us) << qPrintable(de);
    // The C locales' own time format has seconds; hours and minutes there too.
    for (const QLocale& posix : {QLocale::c(), QLocale(u"C.UTF-8"_s)})
        EXPECT_EQ(HistoryModel::lastVisitedText(when, posix), u"17 Nov 2026 15:05"_s);
}

} // namespace

// Sections by day and by site, the grouping's raw values and the optional-date comparison.
#include "ui/rows/DayGroups.h"
#include "ui/rows/Grouping.h"
#include "ui/rows/OptionalDateComparator.h"
#include "ui/rows/SiteGroups.h"

#include <gtest/gtest.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The same string fills the first two arguments, so the id read back from a section is the name
// the test gave the visit. Only the time and the URL vary between visits; the count and the source
// are fixed.
HistoryItem visit(const QString& id, const QDateTime& when, const QString& url = u"https://a.example/"_s)
{
    return HistoryItem(id, id, url, when, 1, Source::safari());
}

// No time zone is passed, so the result is in local time. Noon as the default keeps visits that
// only care about their date well away from midnight.
QDateTime at(int year, int month, int day, int hour = 12)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0));
}

// Each section's title and the ids of its rows.
QList<std::pair<QString, QStringList>> sections(const QList<RowGroup<HistoryItem>>& groups)
{
    QList<std::pair<QString, QStringList>> out;
    for (const RowGroup<HistoryItem>& group : groups) {
        QStringList ids;
        for (const HistoryItem& item : group.rows)
            ids.append(item.id);
        out.append({group.title, ids});
        // Day sections carry no site, and checking it here covers each test that goes through this
        // helper. It has to be EXPECT, since ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_FALSE(group.site.has_value()) << qPrintable(group.title);
    }
    return out;
}

// The current time and the locale are arguments of dayGroups, so these sections do not depend on
// the clock or the language of the machine that runs the test.
TEST(DayGroups, PutsEachVisitInTheFirstSectionThatHolds)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates); // weeks begin on Sunday
    const QLocale de(QLocale::German, QLocale::Germany);       // weeks begin on Monday
    // Tuesday 17 November 2026, afternoon.
    const QDateTime now = at(2026, 11, 17, 15);
    // The order is mixed on purpose: "today2" comes after "oct" but must join the section "today"
    // is in. The hours test calendar days rather than spans of 24 hours: "monday" at 23:00 is only
    // 16 hours before now and still counts as yesterday, while "today" sits exactly on midnight.
    const QList<HistoryItem> items{
        visit(u"future"_s, at(2026, 11, 18)),     visit(u"today"_s, at(2026, 11, 17, 0)),
        visit(u"monday"_s, at(2026, 11, 16, 23)), visit(u"sunday"_s, at(2026, 11, 15)),
        visit(u"saturday"_s, at(2026, 11, 14)),   visit(u"nov3"_s, at(2026, 11, 3)),
        visit(u"oct"_s, at(2026, 10, 31)),        visit(u"today2"_s, at(2026, 11, 17, 14)),
        visit(u"lastYear"_s, at(2025, 11, 20)),
    };
    using Sections = QList<std::pair<QString, QStringList>>;
    // The week began on Sunday the 15th, so last week runs from the 8th to the 14th and takes
    // "saturday", and the 3rd is left to the month. A date after now falls into Today. November of
    // the year before gets a section of its own, because month sections are told apart by year
    // too. Within a section the rows keep their input order.
    EXPECT_EQ(sections(dayGroups(items, true, now, us)), (Sections{{u"Today"_s, {u"future"_s, u"today"_s, u"today2"_s}},
                                                                   {u"Yesterday"_s, {u"monday"_s}},
                                                                   {u"Earlier This Week"_s, {u"sunday"_s}},
                                                                   {u"Last Week"_s, {u"saturday"_s}},
                                                                   {u"Earlier This Month"_s, {u"nov3"_s}},
                                                                   {u"October 2026"_s, {u"oct"_s}},
                                                                   {u"November 2025"_s, {u"lastYear"_s}}}));
    // With Monday as the first day, Sunday belongs to last week, and month names follow the locale.
    EXPECT_EQ(sections(dayGroups(items, false, now, de)),
              (Sections{{u"November 2025"_s, {u"lastYear"_s}},
                        {u"Oktober 2026"_s, {u"oct"_s}},
                        {u"Earlier This Month"_s, {u"nov3"_s}},
                        {u"Last Week"_s, {u"sunday"_s, u"saturday"_s}},
                        {u"Yesterday"_s, {u"monday"_s}},
                        {u"Today"_s, {u"future"_s, u"today"_s, u"today2"_s}}}));
    // No visits give no sections at all, not a set of empty titled ones.
    EXPECT_TRUE(dayGroups({}, true, now, us).isEmpty());
}

// The week sections are tried before the month, so they may reach back into the month before. With
// now on the 1st, no earlier day of the month is left for its own section.
TEST(DayGroups, OnTheFirstOfAMonthNothingIsEarlierThisMonth)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Tuesday 1 December 2026: the week began on Sunday 29 November.
    const QDateTime now = at(2026, 12, 1, 10);
    // "nov10" is second in the input but ends up in the last section, so the sections follow their
    // dates and not the order in which visits first appear.
    const QList<HistoryItem> items{
        visit(u"sunday"_s, at(2026, 11, 29)),
        visit(u"nov10"_s, at(2026, 11, 10)),
        visit(u"monday"_s, at(2026, 11, 30)),
        visit(u"lastWeek"_s, at(2026, 11, 24)),
    };
    using Sections = QList<std::pair<QString, QStringList>>;
    // Last week runs from 22 to 28 November and takes the 24th. Only the 10th is too old for both
    // weeks, and it goes under its month's name even though the month ended just the day before.
    EXPECT_EQ(sections(dayGroups(items, true, now, us)), (Sections{{u"Yesterday"_s, {u"monday"_s}},
                                                                   {u"Earlier This Week"_s, {u"sunday"_s}},
                                                                   {u"Last Week"_s, {u"lastWeek"_s}},
                                                                   {u"November 2026"_s, {u"nov10"_s}}}));
}

TEST(DayGroups, MonthTitlesNameTheMonthAsItStandsAlone)
{
    // Where a month's name changes with its place in a sentence, a title takes the form that stands alone.
    const QDateTime now = at(2026, 12, 20, 10);
    // The date lies in the month before now and more than a month back, so it gets a month title
    // whichever day the locale starts its week on.
    const QList<HistoryItem> items{visit(u"nov"_s, at(2026, 11, 10))};
    struct Case {
        QLocale locale;
        QString title;
    } cases[] = {
        {QLocale(QLocale::Russian, QLocale::Russia), u"ноябрь 2026"_s},
        {QLocale(QLocale::Polish, QLocale::Poland), u"listopad 2026"_s},
        {QLocale(QLocale::Czech, QLocale::CzechRepublic), u"listopad 2026"_s},
        {QLocale(QLocale::Ukrainian, QLocale::Ukraine), u"листопад 2026"_s},
        {QLocale(QLocale::Finnish, QLocale::Finland), u"marraskuu 2026"_s},
        {QLocale(QLocale::English, QLocale::UnitedStates), u"November 2026"_s},
    };
    for (const Case& c : cases) {
        const auto groups = dayGroups(items, true, now, c.locale);
        // This must stop the test on a mismatch, because first() may not be called on an empty
        // list.
        ASSERT_EQ(groups.size(), 1);
        EXPECT_EQ(groups.first().title, c.title) << qPrintable(c.locale.name());
    }
}

// Runs of digits compare as numbers, so b2.com comes before b10.com; a plain text comparison would
// put b10.com first, since "1" sorts before "2".
TEST(SiteGroups, OrdersSitesAsAFileBrowserAndPutsOtherLast)
{
    // One shared time for all visits, so the order of the sections cannot come from their dates.
    const QDateTime when = at(2026, 1, 1);
    const QList<HistoryItem> items{
        visit(u"1"_s, when, u"https://b10.com/"_s),  visit(u"2"_s, when, u"file:///srv/x"_s),
        visit(u"3"_s, when, u"https://a.com/"_s),    visit(u"4"_s, when, u"https://www.b2.com/"_s),
        visit(u"5"_s, when, u"https://b10.com/x"_s), visit(u"6"_s, when, u"about:blank"_s),
    };
    const auto groups = siteGroups<HistoryItem>(items, [](const HistoryItem& item) { return item.site; });
    // The site is optional apart from the title, so the section for visits without one is marked
    // by nullopt and not by the word "Other".
    struct Expected {
        QString title;
        std::optional<QString> site;
        QStringList ids;
    };
    const QList<Expected> expected{{u"a.com"_s, u"a.com"_s, {u"3"_s}},
                                   {u"b2.com"_s, u"b2.com"_s, {u"4"_s}},
                                   {u"b10.com"_s, u"b10.com"_s, {u"1"_s, u"5"_s}},
                                   {u"Other"_s, std::nullopt, {u"2"_s, u"6"_s}}};
    // Both lists are indexed with the same i below, so unequal sizes have to end the test here.
    ASSERT_EQ(groups.size(), expected.size());
    for (qsizetype i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].title, expected[i].title);
        EXPECT_EQ(groups[i].site, expected[i].site) << qPrintable(expected[i].title);
        QStringList ids;
        for (const HistoryItem& item : groups[i].rows)
            ids.append(item.id);
        // Rows keep their input order within a site: visits 1 and 5 share b10.com although three
        // others lie between them.
        EXPECT_EQ(ids, expected[i].ids) << qPrintable(expected[i].title);
    }
}

TEST(Grouping, AcceptsExactlyTheThreeRawValues)
{
    // A round trip through the raw value, so the test holds for each grouping without spelling the
    // strings out.
    for (Grouping grouping : allGroupings())
        EXPECT_EQ(groupingFromRawValue(rawValue(grouping)), grouping);
    // Near misses must be refused, not corrected: other letter case, a leading space and a null
    // string all give no value.
    for (const QString& text : {u"Day"_s, u"SITE"_s, u" none"_s, QString()})
        EXPECT_FALSE(groupingFromRawValue(text).has_value()) << qPrintable(text);
}

// A missing date counts as later than any date, which puts it last in forward order. Reversing
// flips that as well, so missing dates then come first.
TEST(OptionalDateComparator, PutsMissingDatesLastForwardAndFirstReversed)
{
    const std::optional<QDateTime> none;
    const std::optional<QDateTime> one = at(2026, 1, 1);
    const std::optional<QDateTime> two = at(2026, 1, 2);
    struct Case {
        std::optional<QDateTime> lhs, rhs;
        std::weak_ordering forward;
    };
    // The pairs cover missing against missing, missing against present on either side, and equal,
    // earlier and later dates.
    const Case cases[] = {
        {none, none, std::weak_ordering::equivalent}, {none, one, std::weak_ordering::greater},
        {one, none, std::weak_ordering::less},        {one, one, std::weak_ordering::equivalent},
        {one, two, std::weak_ordering::less},         {two, one, std::weak_ordering::greater},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OptionalDateComparator{SortOrder::forward}.compare(c.lhs, c.rhs), c.forward);
        // Writing 0 on the left turns the ordering round: less becomes greater, greater becomes
        // less, and equivalent stays. For a missing date against a present one, forward gives
        // greater and reverse therefore less.
        EXPECT_EQ(OptionalDateComparator{SortOrder::reverse}.compare(c.lhs, c.rhs), 0 <=> c.forward);
    }
}

} // namespace

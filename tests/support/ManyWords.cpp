/*
 * Checks a search function against queries of 1200 words. titles() gives two texts to store, one
 * with each word and one lacking a single word, and expectSearches() then expects the ids of those
 * two records back, so the caller must have stored them first.
 */
#include "ManyWords.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr int count = 1200;
constexpr int lacking = 600;

// Words of which none occurs inside another, so that a title left without one really lacks it.
QStringList words()
{
    QStringList out;
    out.reserve(count);
    // Padding to five digits keeps the words equally long: 7 gives "k00007q" and 600 gives
    // "k00600q".
    for (int i = 0; i < count; ++i)
        out.append(QStringLiteral("k%1q").arg(i, 5, 10, QLatin1Char('0')));
    return out;
}

} // namespace

ManyWords::Titles ManyWords::titles()
{
    QStringList allButOne = words();
    // lacking must stay below count, or nothing is removed and both titles are the same.
    allButOne.removeAt(lacking);
    return {words().join(u' '), allButOne.join(u' ')};
}

void ManyWords::expectSearches(const std::function<QStringList(const HistoryQuery&)>& search, const QString& everyID,
                               const QString& allButOneID)
{
    const QStringList all = words();
    struct Case {
        const char* name;
        QString text;
        std::optional<QString> site;
        QStringList ids;
    } cases[] = {
        {"every word", all.join(u' '), std::nullopt, {everyID}},
        {"every word, reversed, on the site",
         QStringList(all.rbegin(), all.rend()).join(u' '),
         QStringLiteral("many.example"),
         {everyID}},
        {"one word 1200 times", QStringList(count, all[7]).join(u' '), std::nullopt, {allButOneID, everyID}},
        {"the word one title lacks, 1200 times", QStringList(count, all[lacking]).join(u' '), std::nullopt, {everyID}},
    };
    // Lists are compared in order, so where both records match, the search must return allButOneID
    // before everyID.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(search(HistoryQuery::matching(c.text, c.site)), c.ids);
    }
}

/*
 * Works out sort keys column by column, then sorts row positions rather than rows. Texts become
 * integer ranks through collationRanks, numbers and dates are copied, and SortKeys compares two
 * rows by those stored values. stableOrder asks the columns in turn until one tells the rows
 * apart. The field callback is used only while keys are built, never during the sort.
 */
#include "ui/rows/RowSort.h"

#include "ui/rows/OptionalDateComparator.h"
#include "ui/rows/ParallelChunks.h"

#include <QCollatorSortKey>
#include <QHash>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <numeric>

QCollator textCollator()
{
    // The C locale collates by code points, ignoring numeric mode and case; English rules keep both.
    const QLocale user;
    QCollator collator{user.language() == QLocale::C ? QLocale(QLocale::English) : user};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

namespace {

// Reduces an ordering to -1, 0 or 1, which SortKeys::compare can negate for a reverse column.
int sign(std::weak_ordering ordering)
{
    return ordering < 0 ? -1 : (ordering > 0 ? 1 : 0);
}

} // namespace

// Works in two passes: each row first gets the index of its text in texts, then that index is
// swapped for the text's rank. With rows b, A, a, b the indexes are 0, 1, 2, 0; if A and a collate
// equal, the ranks are 1, 0, 0, 1. A field that doesn't hold a QString throws
// std::bad_variant_access.
std::vector<qint64> collationRanks(qsizetype count, const std::function<SortField(qsizetype row)>& field)
{
    QHash<QString, qsizetype> distinct;
    QStringList texts;
    std::vector<qint64> ranks(static_cast<size_t>(count));
    for (qsizetype row = 0; row < count; ++row) {
        QString text = std::get<QString>(field(row));
        auto found = distinct.constFind(text);
        if (found == distinct.constEnd()) {
            // The size before the append is the index the text is about to get, so the insert has
            // to come first; it also needs text before it is moved away.
            found = distinct.insert(text, texts.size());
            texts.append(std::move(text));
        }
        ranks[static_cast<size_t>(row)] = *found;
    }
    // Collation keys cost most of a sort: once per distinct text, in parallel, a collator per chunk.
    std::vector<std::optional<QCollatorSortKey>> keys(static_cast<size_t>(texts.size()));
    // The vector already has its full size and each chunk fills only its own slots, so the chunks
    // need no lock.
    parallelChunks(texts.size(), 2048, [&](qsizetype begin, qsizetype end) {
        const QCollator collator = textCollator();
        for (qsizetype i = begin; i < end; ++i)
            keys[static_cast<size_t>(i)].emplace(collator.sortKey(texts.at(i)));
    });
    std::vector<qsizetype> order(keys.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    // An unstable sort is enough: texts whose order could vary have equal keys and get the same
    // rank below.
    std::sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) {
        return keys[static_cast<size_t>(a)]->compare(*keys[static_cast<size_t>(b)]) < 0;
    });
    std::vector<qint64> rankOf(keys.size());
    qint64 rank = 0;
    // The rank rises only where a key differs from the one before it, so ranks have no gaps and
    // equal texts share one.
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && keys[static_cast<size_t>(order[i - 1])]->compare(*keys[static_cast<size_t>(order[i])]) != 0)
            ++rank;
        rankOf[static_cast<size_t>(order[i])] = rank;
    }
    for (qint64& value : ranks)
        value = rankOf[static_cast<size_t>(value)];
    return ranks;
}

SortKeys::SortKeys(SortOrder order, qsizetype count, const std::function<SortField(qsizetype row)>& field)
    : order_(order)
{
    // Row 0 is read next to learn the column's type, and an empty list has no row 0.
    if (count == 0)
        return;
    const auto size = static_cast<size_t>(count);
    const SortField first = field(0);
    if (std::holds_alternative<qint64>(first)) {
        numbers_.reserve(size);
        for (qsizetype row = 0; row < count; ++row)
            numbers_.push_back(std::get<qint64>(field(row)));
    } else if (std::holds_alternative<std::optional<QDateTime>>(first)) {
        dates_.reserve(size);
        for (qsizetype row = 0; row < count; ++row)
            dates_.push_back(std::get<std::optional<QDateTime>>(field(row)));
    } else {
        numbers_ = collationRanks(count, field);
    }
}

SortKeys::SortKeys(SortOrder order, std::vector<qint64> numbers) : order_(order), numbers_(std::move(numbers)) {}

// Both rows must lie within the count the keys were built for; there is no bounds check. A column
// without keys finds all rows equal.
int SortKeys::compare(qsizetype a, qsizetype b) const
{
    const auto i = static_cast<size_t>(a);
    const auto j = static_cast<size_t>(b);
    int forward = 0;
    if (!numbers_.empty())
        forward = sign(numbers_[i] <=> numbers_[j]);
    else if (!dates_.empty())
        forward = sign(OptionalDateComparator{}.compare(dates_[i], dates_[j]));
    return order_ == SortOrder::forward ? forward : -forward;
}

std::vector<qsizetype> stableOrder(qsizetype count, const std::vector<SortKeys>& columns)
{
    std::vector<qsizetype> positions(static_cast<size_t>(count));
    std::iota(positions.begin(), positions.end(), qsizetype(0));
    if (columns.empty())
        return positions;
    // Returning false when every column ties marks the rows as equal, and the stable sort then
    // keeps their incoming order.
    std::stable_sort(positions.begin(), positions.end(), [&columns](qsizetype a, qsizetype b) {
        for (const SortKeys& keys : columns) {
            if (const int result = keys.compare(a, b); result != 0)
                return result < 0;
        }
        return false;
    });
    return positions;
}

/*
 * Sorts positions instead of rows. A column's keys are gathered through append(), one call per row
 * in row order, and stableOrder() then sorts the indices by asking the columns' compare() in turn
 * until one tells two rows apart. Texts are stored as collator sort keys, so the costly collation
 * work happens once per row and not once per comparison.
 */
#include "ui/RowSort.h"

#include "ui/OptionalDateComparator.h"

#include <QLocale>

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

SortKeys::SortKeys(SortOrder order, qsizetype count) : order_(order)
{
    texts_.reserve(static_cast<size_t>(count));
}

void SortKeys::append(const SortField& field, const QCollator& collator)
{
    if (const auto* text = std::get_if<QString>(&field))
        texts_.push_back(collator.sortKey(*text));
    else if (const auto* number = std::get_if<qint64>(&field))
        numbers_.push_back(*number);
    else if (const auto* date = std::get_if<std::optional<QDateTime>>(&field))
        dates_.push_back(*date);
}

namespace {

int sign(std::weak_ordering ordering)
{
    return ordering < 0 ? -1 : (ordering > 0 ? 1 : 0);
}

} // namespace

int SortKeys::compare(qsizetype a, qsizetype b) const
{
    const auto i = static_cast<size_t>(a);
    const auto j = static_cast<size_t>(b);
    int forward = 0;
    // The first list with entries decides what is compared, so a column holds fields of one kind.
    // Without keys the result stays 0 and the next column decides.
    if (!texts_.empty())
        forward = texts_[i].compare(texts_[j]);
    else if (!numbers_.empty())
        forward = sign(numbers_[i] <=> numbers_[j]);
    else if (!dates_.empty())
        forward = sign(OptionalDateComparator{}.compare(dates_[i], dates_[j]));
    // Negating leaves 0 at 0, so rows that tie also keep their order in a reversed column.
    return order_ == SortOrder::forward ? forward : -forward;
}

std::vector<qsizetype> stableOrder(qsizetype count, const std::vector<SortKeys>& columns)
{
    std::vector<qsizetype> positions(static_cast<size_t>(count));
    std::iota(positions.begin(), positions.end(), qsizetype(0));
    std::stable_sort(positions.begin(), positions.end(), [&columns](qsizetype a, qsizetype b) {
        for (const SortKeys& keys : columns) {
            if (const int result = keys.compare(a, b); result != 0)
                return result < 0;
        }
        // A full tie must answer false: stable_sort needs a strict order, and then leaves tied
        // positions as iota numbered them.
        return false;
    });
    return positions;
}

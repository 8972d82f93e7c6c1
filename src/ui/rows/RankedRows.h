#pragma once
// A row list with the collation ranks of its text columns, worked out once for the whole list and kept with
// it, so that each keystroke's sort of the rows that pass compares numbers instead of collating texts again.
// The ranks belong to exactly this list: a new list is a new RankedRows, and the old one goes with it.

#include "ui/rows/RowSort.h"

#include <QList>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <variant>
#include <vector>

template <typename Row> class RankedRows {
public:
    using Column = typename RowColumns<Row>::Column;

    explicit RankedRows(QList<Row> rows) : rows_(std::move(rows)) {}
    RankedRows(const RankedRows&) = delete;
    RankedRows& operator=(const RankedRows&) = delete;

    const QList<Row>& rows() const { return rows_; }

    // Each row's rank among the list's distinct texts of the column in collation order, worked out at the
    // first call from any thread and kept; none when the column holds no texts.
    const std::vector<qint64>* textRanks(Column column) const
    {
        Ranks* ranks = slot(column);
        if (!ranks)
            return nullptr;
        // Other columns' ranks are worked out meanwhile; a second caller for this column waits for the first.
        std::call_once(ranks->once, [&] {
            ranks->values = collationRanks(
                rows_.size(), [this, column](qsizetype row) { return RowColumns<Row>::field(rows_.at(row), column); });
            ranks->ready.store(true, std::memory_order_release);
        });
        return &ranks->values;
    }

    // The column's ranks if they are worked out already; none otherwise.
    const std::vector<qint64>* readyTextRanks(Column column) const
    {
        const Ranks* ranks = slot(column);
        return ranks && ranks->ready.load(std::memory_order_acquire) ? &ranks->values : nullptr;
    }

private:
    struct Ranks {
        std::once_flag once;
        std::atomic<bool> ready{false};
        std::vector<qint64> values;
    };

    // None when the column holds no texts.
    Ranks* slot(Column column) const
    {
        if (rows_.isEmpty() || !std::holds_alternative<QString>(RowColumns<Row>::field(rows_.first(), column)))
            return nullptr;
        const std::lock_guard lock(mutex_);
        std::unique_ptr<Ranks>& ranks = ranks_[column];
        if (!ranks)
            ranks = std::make_unique<Ranks>();
        return ranks.get();
    }

    const QList<Row> rows_;
    mutable std::mutex mutex_;
    mutable std::map<Column, std::unique_ptr<Ranks>> ranks_;
};

// The rows at positions (ascending, into ranked.rows()) stably sorted by order. Text columns compare by the
// list's ranks, worked out for the whole list when these rows are a good part of it; a few rows of a list
// not ranked yet are ranked among themselves, as a narrow search would otherwise pay for the whole list.
template <typename Row>
QList<Row> sortedRows(const RankedRows<Row>& ranked, const std::vector<qsizetype>& positions,
                      const RowOrder<Row>& order)
{
    const QList<Row>& rows = ranked.rows();
    const auto count = static_cast<qsizetype>(positions.size());
    const bool few = count * 4 < rows.size();
    std::vector<SortKeys> columns;
    if (count > 1) {
        columns.reserve(static_cast<size_t>(order.size()));
        for (const auto& comparator : order) {
            const std::vector<qint64>* ranks =
                few ? ranked.readyTextRanks(comparator.column) : ranked.textRanks(comparator.column);
            if (ranks) {
                std::vector<qint64> keys;
                keys.reserve(positions.size());
                for (qsizetype position : positions)
                    keys.push_back((*ranks)[static_cast<size_t>(position)]);
                columns.emplace_back(comparator.order, std::move(keys));
            } else {
                columns.emplace_back(comparator.order, count, [&](qsizetype i) {
                    return RowColumns<Row>::field(rows.at(positions[static_cast<size_t>(i)]), comparator.column);
                });
            }
        }
    }
    QList<Row> sorted;
    sorted.reserve(count);
    for (qsizetype i : stableOrder(count, columns))
        sorted.append(rows.at(positions[static_cast<size_t>(i)]));
    return sorted;
}

// The rows stably sorted by order, with ranks worked out for these rows alone.
template <typename Row> QList<Row> sortedRows(QList<Row> rows, const RowOrder<Row>& order)
{
    if (order.isEmpty() || rows.size() < 2)
        return rows;
    const RankedRows<Row> ranked(std::move(rows));
    std::vector<qsizetype> all(static_cast<size_t>(ranked.rows().size()));
    std::iota(all.begin(), all.end(), qsizetype(0));
    return sortedRows(ranked, all, order);
}

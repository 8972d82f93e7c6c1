#pragma once
// TEMPORARY stand-ins until the shared row pipeline and link menu land; replaced by their headers.

#include "sources/Source.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

template <typename Row> struct SortComparator {
    QString column;
    Qt::SortOrder order = Qt::AscendingOrder;
    std::function<int(const Row&, const Row&)> forward;
    int compare(const Row& a, const Row& b) const
    {
        const int r = forward(a, b);
        return order == Qt::AscendingOrder ? r : -r;
    }
    bool operator==(const SortComparator& o) const { return column == o.column && order == o.order; }
};

enum class Grouping { none, day, site };

template <typename Row> struct RefineKey {
    std::optional<QString> sourceID;
    QString search;
    std::optional<QString> site;
    Grouping grouping = Grouping::none;
    QList<SortComparator<Row>> order;
    qint64 generation = 0;
    bool operator==(const RefineKey&) const = default;
};

struct LinkItem {
    QString url;
    Source source;
    bool operator==(const LinkItem&) const = default;
};

struct EditTarget {
    Source source;
    std::optional<QString> folderID;
    static std::optional<EditTarget> make(const QList<Source>& sources, std::optional<QString> folderID)
    {
        if (sources.isEmpty())
            return std::nullopt;
        for (const Source& s : sources)
            if (!(s == sources.first()))
                return std::nullopt;
        return EditTarget{sources.first(), std::move(folderID)};
    }
    bool operator==(const EditTarget&) const = default;
};

#include <QCollator>
#include <QDateTime>
inline int compareText(const QString& a, const QString& b)
{
    thread_local const QCollator collator = [] {
        QCollator c;
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b);
}
struct OptionalDateComparator {
    Qt::SortOrder order = Qt::AscendingOrder;
    int compare(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b) const
    {
        int r = 0;
        if (!a && !b)
            r = 0;
        else if (!a)
            r = 1;
        else if (!b)
            r = -1;
        else
            r = *a < *b ? -1 : (*b < *a ? 1 : 0);
        return order == Qt::AscendingOrder ? r : -r;
    }
};

struct ColumnSpec {
    QString id;
    QString header;
    int minimum = 0;
    int ideal = 0;
    bool hideable = true;
};

#pragma once
// The sidebar's selection: which table the main window shows, of one source or of all.

#include "ui/rows/Grouping.h"

#include <QList>
#include <QString>

#include <optional>

struct Pane {
    enum class Case { history, bookmarks, mostVisited };

    Case kind = Case::history;
    // history and bookmarks: one source's id, none for all enabled sources; mostVisited: always none.
    std::optional<QString> sourceID;

    static Pane history(std::optional<QString> id = std::nullopt) { return {Case::history, std::move(id)}; }
    static Pane bookmarks(std::optional<QString> id = std::nullopt) { return {Case::bookmarks, std::move(id)}; }
    static Pane mostVisited() { return {Case::mostVisited, std::nullopt}; }

    // The groupings the pane's Group By menu offers, in menu order.
    QList<Grouping> groupings() const;

    bool operator==(const Pane&) const = default;
};

size_t qHash(const Pane& pane, size_t seed = 0) noexcept;

#pragma once
// The identity of one history search of the history table, under which its last answer is kept.

#include <QHashFunctions>
#include <QString>

#include <optional>

struct SearchKey {
    // None: every enabled source.
    std::optional<QString> sourceID;
    // Trimmed, not case-folded.
    QString search;
    std::optional<QString> site;
    // The library's generation at the search, so that a reload never answers from a stale result.
    qint64 generation = 0;

    bool operator==(const SearchKey&) const = default;
};

inline size_t qHash(const SearchKey& key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.sourceID.value_or(QString()), key.sourceID.has_value(), key.search,
                      key.site.value_or(QString()), key.site.has_value(), key.generation);
}

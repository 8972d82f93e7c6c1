#pragma once
// One search of the browsers' history, and the SQL condition text and LIKE patterns it renders.

#include "sources/HistoryItem.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct HistoryQuery {
    enum class Order { latest, mostVisited };

    QStringList words; // case-folded (CaseFold), none empty and none holding a blank; every one must occur
    std::optional<QString> site;
    Order order = Order::latest;
    int limit = 1000;

    static HistoryQuery matching(const QString& text, const std::optional<QString>& site = {},
                                 Order order = Order::latest);
    static HistoryQuery recent();

    // The text to append after a reader's WHERE clause, with T the title and U the URL expression.
    QString conditions(const QString& text, const QString& url) const;
    // The values to bind, in placeholder order: a pattern for each distinct word (past the first 64, one
    // value holding the rest), then the site patterns for each way the site's host can be written (four,
    // two for an address in brackets).
    QStringList patterns() const;

private:
    // The words in order, each once: the ones the conditions and patterns render.
    QStringList distinctWords() const;
    QStringList sitePatterns() const;
    static QString escaped(QString text);
};

size_t qHash(HistoryQuery::Order order, size_t seed = 0) noexcept;

struct HistoryResults {
    QList<HistoryItem> items;
    bool isCapped = false;
};

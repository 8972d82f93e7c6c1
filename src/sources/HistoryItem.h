#pragma once
// One visited URL of one source, with its search key and site worked out once at construction.

#include "sources/Source.h"

#include <QDateTime>
#include <QString>

class HistoryItem {
public:
    HistoryItem() = default;
    HistoryItem(QString id, QString title, QString url, QDateTime lastVisit, qint64 visitCount, Source source);

    QString id;
    QString title;
    QString url;
    QDateTime lastVisit;
    qint64 visitCount = 0;
    Source source;
    QString searchKey;
    QString site;

    bool operator==(const HistoryItem&) const = default;

    // About what an item made of these texts holds in memory: the texts, the search key made of both, the
    // site and the fixed part. Readers charge it before they build the item (ReadBudget).
    static qint64 cost(const QString& title, const QString& url);
};

size_t qHash(const HistoryItem& item, size_t seed = 0) noexcept;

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
};

size_t qHash(const HistoryItem& item, size_t seed = 0) noexcept;

#pragma once
// The ids of a list of records, in order: what most reader and library tests compare.

#include <QList>
#include <QString>
#include <QStringList>

template <typename Record>
QStringList idsOf(const QList<Record>& records)
{
    QStringList ids;
    ids.reserve(records.size());
    for (const Record& record : records) {
        if constexpr (requires { record.id(); })
            ids.append(record.id());
        else
            ids.append(record.id);
    }
    return ids;
}

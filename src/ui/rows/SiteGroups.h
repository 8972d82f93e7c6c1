#pragma once
// Sections of rows by site, ordered by site name as a file browser orders names; rows without a site
// form the last section, "Other", which has no site.

#include "ui/rows/RowGroup.h"
#include "ui/rows/RowSort.h"

#include <QCollator>
#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <functional>

template <typename Row>
QList<RowGroup<Row>> siteGroups(const QList<Row>& rows, const std::function<QString(const Row&)>& site)
{
    QList<RowGroup<Row>> groups;
    QHash<QString, qsizetype> byName;
    for (const Row& row : rows) {
        const QString name = site(row);
        auto found = byName.constFind(name);
        if (found == byName.constEnd()) {
            found = byName.insert(name, groups.size());
            if (name.isEmpty())
                groups.append({QCoreApplication::translate("RowGroups", "Other"), std::nullopt, {}});
            else
                groups.append({name, name, {}});
        }
        groups[*found].rows.append(row);
    }
    const QCollator collator = textCollator();
    std::sort(groups.begin(), groups.end(), [&collator](const RowGroup<Row>& a, const RowGroup<Row>& b) {
        if (!a.site || !b.site)
            return a.site.has_value() && !b.site.has_value();
        return collator.compare(*a.site, *b.site) < 0;
    });
    return groups;
}

#pragma once
// TEMPORARY stand-ins until the link menu lands; replaced by its headers.

#include "sources/Source.h"

#include <QList>
#include <QString>

#include <optional>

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

struct ColumnSpec {
    QString id;
    QString header;
    int minimum = 0;
    int ideal = 0;
    bool hideable = true;
};

#pragma once
// The one browser profile whose bookmark manager a link menu opens, and the folder to open it at.

#include "sources/Source.h"

#include <QList>
#include <QString>

#include <optional>

struct EditTarget {
    Source source;
    std::optional<QString> folderID; // a bookmark node's id

    // The selection's one source with that folder; nothing when the selection holds no source or
    // more than one distinct source (compared as whole values).
    static std::optional<EditTarget> make(const QList<Source>& sources, const std::optional<QString>& folderID);

    bool operator==(const EditTarget&) const = default;
};

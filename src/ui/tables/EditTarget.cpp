/*
 * Reduces a selection's sources to one edit target by comparing each with the first, so an empty
 * list must leave early.
 */
#include "ui/tables/EditTarget.h"

#include <algorithm>

std::optional<EditTarget> EditTarget::make(const QList<Source>& sources, const std::optional<QString>& folderID)
{
    if (sources.isEmpty())
        return std::nullopt;
    const Source& first = sources.first();
    if (!std::all_of(sources.cbegin(), sources.cend(), [&](const Source& source) { return source == first; }))
        return std::nullopt;
    return EditTarget{first, folderID};
}

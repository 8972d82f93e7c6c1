/*
 * Serves a group header's title and icon by item role; any other role yields an invalid QVariant.
 */
#include "ui/tables/GroupHeader.h"

#include "ui/tables/SiteIcon.h"

QIcon GroupHeader::icon() const
{
    return site ? SiteIcon{image}.icon() : QIcon();
}

QVariant GroupHeader::data(int role) const
{
    switch (role) {
    case Qt::DisplayRole: return text();
    case Qt::DecorationRole: return site ? QVariant(icon()) : QVariant();
    default: return {};
    }
}

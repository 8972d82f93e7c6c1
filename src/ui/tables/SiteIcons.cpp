/*
 * Looks icons up by site name in a cache filled on first use; sites without a favicon are cached
 * too, and URLs without a site share one entry.
 */
#include "ui/tables/SiteIcons.h"

#include "ui/tables/SiteIcon.h"

#include "library/Library.h"

#include "sources/Site.h"

QIcon SiteIcons::icon(const QString& site) const
{
    auto cached = icons_.constFind(site);
    if (cached == icons_.constEnd())
        cached = icons_.insert(site, SiteIcon{site.isEmpty() ? QImage() : library_.favicon(site)}.icon());
    return *cached;
}

QIcon SiteIcons::iconOfURL(const QString& url) const
{
    return icon(Site::name(url).value_or(QString()));
}

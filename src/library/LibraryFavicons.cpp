#include "library/Library.h"

QImage Library::favicon(const QString& site) const
{
    const auto icon = snapshot_.favicons.constFind(site);
    if (icon == snapshot_.favicons.cend())
        return {};
    // A failed decode is remembered too, and not tried again until the next snapshot.
    if (const auto cached = faviconImages_.constFind(site); cached != faviconImages_.cend())
        return cached.value();
    const QImage image = icon->which == Favicon::Case::file ? QImage(icon->filePath) : QImage::fromData(icon->bytes);
    faviconImages_.insert(site, image);
    return image;
}

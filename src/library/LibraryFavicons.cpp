#include "library/Library.h"

#include "platform/FileSystem.h"

namespace {
// Far above any real icon, so that a huge file is refused before the GUI thread reads it.
constexpr qint64 maxIconFileSize = qint64(16) << 20;

// An icon file is read as every browser file is: whole, and only when it is a regular file. A FIFO put
// in its place would block the GUI thread for good, a device would be read without end.
QImage decodeFile(const QString& path)
{
    QByteArray bytes;
    if (FileSystem::readFile(path, maxIconFileSize, bytes) != 0)
        return {};
    return QImage::fromData(bytes);
}
} // namespace

QImage Library::favicon(const QString& site) const
{
    const auto icon = snapshot_.favicons.constFind(site);
    if (icon == snapshot_.favicons.cend())
        return {};
    // A failed decode is remembered too, and not tried again until the next snapshot.
    if (const auto cached = faviconImages_.constFind(site); cached != faviconImages_.cend())
        return cached.value();
    const QImage image =
        icon->which == Favicon::Case::file ? decodeFile(icon->filePath) : QImage::fromData(icon->bytes);
    faviconImages_.insert(site, image);
    return image;
}

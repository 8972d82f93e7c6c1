// Chrome's JSON files on any bytes: the same bytes as "Local State" (the profile list) and as a profile's
// "Bookmarks", then the three export formats over the bookmarks read.
#include "FuzzHome.h"

#include "library/BookmarkExportRenderers.h"
#include "sources/ChromiumReader.h"
#include "sources/ReadError.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzHome home;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Source profile{Source::Kind::chrome, QStringLiteral("Default"), QStringLiteral("Me"),
                         Source::SafariBookmarks::none()};
    FuzzHome::write(ChromiumReader::folders().value(profile.kind) + QStringLiteral("/Local State"), bytes);
    FuzzHome::write(ChromiumReader::folder(profile) + QStringLiteral("/Bookmarks"), bytes);

    (void)ChromiumReader::profiles();
    try {
        const QList<BookmarkNode> tree = ChromiumReader::bookmarks(profile);
        QList<Bookmark> flat;
        for (const BookmarkNode& node : tree)
            flat.append(node.flattened());
        (void)BookmarkExportRenderers::html(tree);
        (void)BookmarkExportRenderers::markdown(tree);
        (void)BookmarkExportRenderers::csv(flat);
    } catch (const ReadError&) {
        // Refusing the bytes is an answer; only a crash, a hang or a sanitizer's report is a fault.
    }
    return 0;
}

// Safari's property-list path on any bytes: the pre-check, the parser on its own stack, then the
// bookmark reader over what was parsed, as the whole tree and as one profile's favourites folder, and the
// profile row's look-up of its favourites folder. A list the pre-check admits must parse quickly (the
// run's -timeout) and within memory (-rss_limit_mb).
#include "FuzzHome.h"

#include "sources/PropertyList.h"
#include "sources/ReadError.h"
#include "sources/SafariReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzHome home;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    FuzzHome::write(SafariReader::folder() + QStringLiteral("/Bookmarks.plist"), bytes);
    const Source profile{Source::Kind::safari, QStringLiteral("P"), QStringLiteral("Work"),
                         Source::SafariBookmarks::folder(QStringLiteral("F"))};
    for (const Source& source : {Source::safari(), profile}) {
        try {
            (void)SafariReader::bookmarks(source);
        } catch (const ReadError&) {
            // Refusing the bytes is an answer; only a crash, a hang or a sanitizer's report is a fault.
        }
    }
    return 0;
}

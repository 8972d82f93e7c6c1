/*
 * Gives a Source its texts and its hashes. The raw value of a kind and the profile together form
 * the id, the display name and the profile's name form the label, and the hashes combine the
 * fields that equality compares, so that a Source can serve as a key.
 */
#include "sources/Source.h"

#include "sources/Hashing.h"

QString rawValue(Source::Kind kind)
{
    switch (kind) {
    case Source::Kind::safari: return QStringLiteral("safari");
    case Source::Kind::chrome: return QStringLiteral("chrome");
    case Source::Kind::edge: return QStringLiteral("edge");
    }
    return {};
}

// Matches exactly, including case. A new kind must be added to this list by hand, or its raw value
// is not recognised.
std::optional<Source::Kind> kindFromRawValue(const QString& raw)
{
    for (auto kind : {Source::Kind::safari, Source::Kind::chrome, Source::Kind::edge})
        if (rawValue(kind) == raw)
            return kind;
    return std::nullopt;
}

QString displayName(Source::Kind kind)
{
    switch (kind) {
    case Source::Kind::safari: return QStringLiteral("Safari");
    case Source::Kind::chrome: return QStringLiteral("Chrome");
    case Source::Kind::edge: return QStringLiteral("Edge");
    }
    return {};
}

QString bundleID(Source::Kind kind)
{
    switch (kind) {
    case Source::Kind::safari: return QStringLiteral("com.apple.Safari");
    case Source::Kind::chrome: return QStringLiteral("com.google.Chrome");
    case Source::Kind::edge: return QStringLiteral("com.microsoft.edgemac");
    }
    return {};
}

// The profile "Default" of Chrome gives "chrome/Default"; a source without a profile gives
// "safari" whatever its kind.
QString Source::id() const
{
    if (!profile)
        return QStringLiteral("safari");
    return rawValue(kind) + u'/' + *profile;
}

// Avoids "Safari - Safari" for the default source; a Chrome profile named "Work" becomes "Chrome -
// Work".
QString Source::label() const
{
    const QString browser = displayName(kind);
    if (name == browser)
        return name;
    return browser + QStringLiteral(" - ") + name;
}

Source Source::safari()
{
    return Source{Kind::safari, std::nullopt, QStringLiteral("Safari"), SafariBookmarks::allExcept()};
}

size_t qHash(Source::Kind kind, size_t seed) noexcept
{
    return qHash(static_cast<int>(kind), seed);
}

size_t qHash(const Source::SafariBookmarks& value, size_t seed) noexcept
{
    seed = qHashMulti(seed, static_cast<int>(value.which));
    switch (value.which) {
    case Source::SafariBookmarks::Case::allExcept:
        // Equal sets may iterate in different orders, so the hash must not depend on the order.
        return qHashRangeCommutative(value.excluded.begin(), value.excluded.end(), seed);
    case Source::SafariBookmarks::Case::folder: return qHash(value.folderID, seed);
    case Source::SafariBookmarks::Case::none: return seed;
    }
    return seed;
}

size_t qHash(const Source& source, size_t seed) noexcept
{
    seed = hashOptional(source.profile, qHash(source.kind, seed));
    return qHashMulti(seed, source.name, source.safariBookmarks);
}

/*
 * Turns a browser kind and an optional profile into a launch through Applications. Safari goes
 * through the plain open(), which parses the addresses and names no profile; Chrome and Edge get
 * the profile folder as a switch, and their internal pages go through showPage(). The page
 * builders at the end supply the addresses for the history and bookmark openings. Icons take a
 * separate path: they are looked up on demand and kept in one static cache, which is emptied when
 * the generation reported by Applications changes.
 */
#include "sources/Opener.h"

#include "platform/Applications.h"

#include <QHash>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Icons found so far, for the applications in place when they were found.
struct IconCache {
    int generation = -1;
    QHash<Source::Kind, QIcon> icons;
};

// Lookups have to come through here, since this is where icons of an earlier generation are
// dropped. The returned reference stays valid because the cache is static.
IconCache& iconCache()
{
    static IconCache cache;
    if (cache.generation != Applications::generation()) {
        cache.icons.clear();
        cache.generation = Applications::generation();
    }
    return cache;
}

QStringList profileSwitches(const std::optional<QString>& profile)
{
    if (!profile)
        return {};
    return {u"--profile-directory="_s + *profile};
}

// The browser-internal page in that browser and profile.
void openChromiumPage(const QString& page, Source::Kind kind, const std::optional<QString>& profile)
{
    Applications::current().showPage(bundleID(kind), profileSwitches(profile), page);
}

// The folder query of a Chromium bookmark manager: the id's last piece when it is a number. Only ASCII
// digits count: that is what the browsers' node ids are made of.
QString folderQuery(const std::optional<QString>& folderID)
{
    if (!folderID)
        return {};
    // An id "a/b/42" gives "?id=42", while "a/b/x" gives an empty query, so the manager opens at
    // no particular folder. Empty pieces are skipped, so an id made of slashes alone has no last
    // piece to take.
    const QStringList pieces = folderID->split(u'/', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return {};
    const QString& last = pieces.last();
    const bool numeric = std::all_of(last.cbegin(), last.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return numeric ? u"?id="_s + last : QString();
}

} // namespace

std::optional<QIcon> Opener::icon(Source::Kind kind)
{
    IconCache& cache = iconCache();
    if (const auto found = cache.icons.constFind(kind); found != cache.icons.cend())
        return *found;
    Applications& applications = Applications::current();
    const std::optional<Application> application = applications.find(bundleID(kind));
    if (!application)
        return std::nullopt;
    QIcon image = applications.icon(*application);
    if (image.isNull())
        return std::nullopt;
    // Reached only with a real icon; a null one kept here would be returned until the generation
    // changes.
    cache.icons.insert(kind, image);
    return image;
}

bool Opener::isInstalled(Source::Kind kind)
{
    return Applications::current().find(bundleID(kind)).has_value();
}

void Opener::open(const QStringList& urls, const QString& bundleID)
{
    QStringList parsed;
    for (const QString& text : urls) {
        const QUrl url(text, QUrl::TolerantMode);
        if (url.isValid() && !url.isEmpty())
            parsed.append(url.toString(QUrl::FullyEncoded));
    }
    Applications::current().open(bundleID, {}, parsed);
}

void Opener::openInChromium(const QStringList& urls, Source::Kind kind, const std::optional<QString>& profile)
{
    // Without a profile the texts take the parsing path of open(), which drops invalid ones and
    // re-encodes the rest.
    if (!profile) {
        open(urls, bundleID(kind));
        return;
    }
    Applications::current().open(bundleID(kind), profileSwitches(profile), urls);
}

void Opener::editBookmarks(const Source& source, const std::optional<QString>& folderID)
{
    // Safari's page address has no folder part, so folderID is ignored here.
    if (source.kind == Source::Kind::safari) {
        open(QStringList{bookmarksPage(source.kind)}, bundleID(source.kind));
        return;
    }
    openChromiumPage(bookmarksPage(source.kind, folderID), source.kind, source.profile);
}

void Opener::open(const QString& url, const Source& source)
{
    if (source.kind == Source::Kind::safari)
        open(QStringList{url}, bundleID(source.kind));
    else
        openInChromium({url}, source.kind, source.profile);
}

void Opener::openHistory(const Source& source)
{
    if (source.kind == Source::Kind::safari)
        open(QStringList{historyPage(source.kind)}, bundleID(source.kind));
    else
        openChromiumPage(historyPage(source.kind), source.kind, source.profile);
}

QString Opener::historyPage(Source::Kind kind)
{
    // No default case, so a compiler that checks enum switches can point out a kind added without
    // a page.
    switch (kind) {
    case Source::Kind::safari: return u"history://"_s;
    case Source::Kind::chrome: return u"chrome://history/"_s;
    case Source::Kind::edge: return u"edge://history/"_s;
    }
    return {};
}

QString Opener::bookmarksPage(Source::Kind kind, const std::optional<QString>& folderID)
{
    switch (kind) {
    case Source::Kind::safari: return u"bookmarks://"_s;
    case Source::Kind::chrome: return u"chrome://bookmarks/"_s + folderQuery(folderID);
    case Source::Kind::edge: return u"edge://favorites/"_s + folderQuery(folderID);
    }
    return {};
}

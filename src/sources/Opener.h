#pragma once
// Hands links and browser pages to the browser, and the browser profile, they came from, and supplies
// the browsers' application icons. Nothing here waits for a browser or reports a failure: a browser
// that is not installed makes an opening do nothing.

#include "sources/Source.h"

#include <QIcon>
#include <QString>
#include <QStringList>

#include <optional>

namespace Opener {
// The browser's application icon (shown at 16 by 16), or nothing when it is not installed. Only an
// icon that was found is kept, so a browser installed later is found on a later call.
std::optional<QIcon> icon(Source::Kind kind);
// Whether the system knows the kind's browser; asked anew on every call.
bool isInstalled(Source::Kind kind);

// Opens the URLs with the application of that bundle identifier, in no particular profile. Texts that
// do not parse as URLs are dropped; an empty list still starts the application.
void open(const QStringList& urls, const QString& bundleID);
// Opens the URL texts in Chrome or Edge, in that profile folder when one is given. With a profile the
// texts go to the browser unchanged, after "--"; none can become a switch of the browser's.
void openInChromium(const QStringList& urls, Source::Kind kind, const std::optional<QString>& profile);
// Opens the browser's bookmark manager, at the folder when the browser can address it (a Chromium
// bookmark id ends in the browser's numeric node id).
void editBookmarks(const Source& source, const std::optional<QString>& folderID);
// Opens one URL in the source's browser and profile. Safari has no per-profile opening.
void open(const QString& url, const Source& source);
// Opens the history page of the source's browser and profile.
void openHistory(const Source& source);

// The browsers' own page addresses.
QString historyPage(Source::Kind kind);
QString bookmarksPage(Source::Kind kind, const std::optional<QString>& folderID = std::nullopt);
} // namespace Opener

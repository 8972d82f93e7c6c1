#pragma once
// The one rule that turns a URL into a site name: the lowercased host without one leading "www.".

#include <QString>
#include <QStringList>

#include <optional>

namespace Site {
std::optional<QString> name(const QString& url);
// What a site name typed by someone stands for, read as the host of a URL would be by name(): so
// "xn--mnchen-3ya.de", "MÜNCHEN.de" and "www.münchen.de" all give "münchen.de". Text that is no host
// comes back unchanged.
QString named(const QString& text);
// The ways a browser may have written the host of the site in a URL's text: the site itself, its ASCII
// (punycode) form and its Unicode form, each once, the site first. An IPv6 address comes only in
// brackets ("[::1]"), as Qt and as browsers write it; a name that may stand for a later address version
// also comes bracketed.
QStringList spellings(const QString& site);
} // namespace Site

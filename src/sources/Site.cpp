#include "sources/Site.h"

#include "sources/IPv6Text.h"

#include <QUrl>

#include <algorithm>

namespace {

QString siteOfHost(QString host)
{
    host = host.toLower();
    if (host.startsWith(QLatin1StringView("www.")))
        host.remove(0, 4);
    return host;
}

// The spellings of an IPv6 address: in brackets, as a URL holds it, in Qt's form and in the browsers'.
// None for a site that is no such address. No host name holds a colon, and a site name no port.
QStringList bracketedAddress(const QString& site)
{
    if (!site.contains(u':'))
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(site);
    // The authority, not the site in brackets: a zone ("%eth0") is percent-encoded there.
    const QString authority = url.isValid() ? url.authority(QUrl::FullyEncoded) : QString();
    if (!authority.startsWith(u'['))
        return {};
    QStringList out{authority};
    if (const std::optional<QString> browsers = IPv6Text::urlForm(site)) {
        const QString spelling = u'[' + *browsers + u']';
        if (!out.contains(spelling))
            out.append(spelling);
    }
    return out;
}

// A host of a later address version ("[v1.fe]": "v", a version in hexadecimal, a dot, the address),
// whose site name (v1.fe) reads like a domain's.
bool mayBeFutureAddress(const QString& site)
{
    const qsizetype dot = site.indexOf(u'.');
    if (!site.startsWith(u'v') || dot < 2 || dot == site.size() - 1)
        return false;
    const auto isHex = [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); };
    return std::all_of(site.begin() + 1, site.begin() + dot, isHex);
}

} // namespace

std::optional<QString> Site::name(const QString& url)
{
    // Leniently: browsers keep characters such as "|", "{" or a blank unescaped in paths and queries,
    // which a strict reading refuses for the whole URL although the host is sound.
    const QUrl parsed(url, QUrl::TolerantMode);
    if (!parsed.isValid())
        return std::nullopt;
    const QString host = parsed.host(QUrl::FullyDecoded);
    if (host.isEmpty())
        return std::nullopt;
    return siteOfHost(host);
}

QString Site::named(const QString& text)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(text);
    const QString host = url.isValid() ? url.host(QUrl::FullyDecoded) : QString();
    return host.isEmpty() ? text : siteOfHost(host);
}

QStringList Site::spellings(const QString& site)
{
    // A URL never holds an IPv6 address without its brackets.
    if (QStringList bracketed = bracketedAddress(site); !bracketed.isEmpty())
        return bracketed;
    QStringList out{site};
    const auto add = [&](const QString& spelling) {
        if (!spelling.isEmpty() && !out.contains(spelling, Qt::CaseInsensitive))
            out.append(spelling);
    };
    // The site name keeps punycode where the platform shows no Unicode for the domain, and the Unicode
    // form where it does; a browser's URL text may hold either.
    const QByteArray ascii = QUrl::toAce(site);
    add(QString::fromLatin1(ascii));
    add(QUrl::fromAce(ascii, QUrl::IgnoreIDNWhitelist));
    if (mayBeFutureAddress(site))
        add(u'[' + site + u']');
    return out;
}

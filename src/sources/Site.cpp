#include "sources/Site.h"

#include <QUrl>

namespace {

QString siteOfHost(QString host)
{
    host = host.toLower();
    if (host.startsWith(QLatin1StringView("www.")))
        host.remove(0, 4);
    return host;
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
    return out;
}

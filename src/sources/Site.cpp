#include "sources/Site.h"

#include <QUrl>

std::optional<QString> Site::name(const QString& url)
{
    // Leniently: browsers keep characters such as "|", "{" or a blank unescaped in paths and queries,
    // which a strict reading refuses for the whole URL although the host is sound.
    const QUrl parsed(url, QUrl::TolerantMode);
    if (!parsed.isValid())
        return std::nullopt;
    QString host = parsed.host(QUrl::FullyDecoded).toLower();
    if (host.isEmpty())
        return std::nullopt;
    if (host.startsWith(QLatin1StringView("www.")))
        host.remove(0, 4);
    return host;
}

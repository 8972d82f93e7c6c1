#include "sources/Site.h"

#include <QUrl>

std::optional<QString> Site::name(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid())
        return std::nullopt;
    QString host = parsed.host(QUrl::FullyDecoded).toLower();
    if (host.isEmpty())
        return std::nullopt;
    if (host.startsWith(QLatin1StringView("www.")))
        host.remove(0, 4);
    return host;
}

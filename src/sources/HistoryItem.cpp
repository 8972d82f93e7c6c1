#include "sources/HistoryItem.h"

#include "sources/CaseFold.h"
#include "sources/Site.h"

HistoryItem::HistoryItem(QString id_, QString title_, QString url_, QDateTime lastVisit_, qint64 visitCount_,
                         Source source_)
    : id(std::move(id_)), title(std::move(title_)), url(std::move(url_)), lastVisit(std::move(lastVisit_)),
      visitCount(visitCount_), source(std::move(source_))
{
    if (title.isEmpty())
        title = url;
    searchKey = CaseFold::folded(title + u'\n' + url);
    site = Site::name(url).value_or(QString());
}

qint64 HistoryItem::cost(const QString& title, const QString& url)
{
    constexpr qint64 fixedPart = 512;
    // Mirrors the constructor's fallback: no title and a 10-character address make 10 + 20 + 10 +
    // 10 = 50 units, so 612 bytes.
    const qint64 titleUnits = title.isEmpty() ? url.size() : title.size();
    // Title, address and site (at most the address), then the search key of title and address together.
    const qint64 units = titleUnits + 2 * url.size() + titleUnits + url.size();
    return fixedPart + units * qint64(sizeof(QChar));
}

size_t qHash(const HistoryItem& item, size_t seed) noexcept
{
    return qHashMulti(seed, item.id, item.title, item.url, item.lastVisit, item.visitCount, item.source, item.searchKey,
                      item.site);
}

#include "sources/HistoryQuery.h"

#include "sources/Site.h"

namespace {

const QString likeLiteral = QStringLiteral("LIKE ? ESCAPE '\\'");

} // namespace

HistoryQuery HistoryQuery::matching(const QString& text, const std::optional<QString>& site, Order order)
{
    HistoryQuery query;
    query.words = text.toLower().split(u' ', Qt::SkipEmptyParts);
    query.site = site;
    query.order = order;
    query.limit = 1000;
    return query;
}

HistoryQuery HistoryQuery::recent()
{
    return HistoryQuery{};
}

QString HistoryQuery::escaped(QString text)
{
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'%', QStringLiteral("\\%"));
    text.replace(u'_', QStringLiteral("\\_"));
    return text;
}

QStringList HistoryQuery::sitePatterns() const
{
    if (!site)
        return {};
    // A host with letters outside ASCII may be stored in either of its forms; the site name is only one.
    QStringList out;
    for (const QString& spelling : Site::spellings(*site)) {
        const QString e = escaped(spelling);
        out.append({QStringLiteral("%://") + e + QStringLiteral("/%"),
                    QStringLiteral("%://") + e + QStringLiteral(":%"),
                    QStringLiteral("%://www.") + e + QStringLiteral("/%"),
                    QStringLiteral("%://www.") + e + QStringLiteral(":%")});
    }
    return out;
}

QStringList HistoryQuery::patterns() const
{
    QStringList out;
    out.reserve(words.size() + 4);
    for (const QString& word : words)
        out.append(u'%' + escaped(word) + u'%');
    out.append(sitePatterns());
    return out;
}

QString HistoryQuery::conditions(const QString& text, const QString& url) const
{
    QString out;
    for (qsizetype i = 0; i < words.size(); ++i)
        out += QStringLiteral(" AND ") + text + u' ' + likeLiteral;
    if (site) {
        QStringList pieces(sitePatterns().size(), url + u' ' + likeLiteral);
        out += QStringLiteral(" AND (") + pieces.join(QStringLiteral(" OR ")) + u')';
    }
    return out;
}

size_t qHash(HistoryQuery::Order order, size_t seed) noexcept
{
    return qHash(static_cast<int>(order), seed);
}

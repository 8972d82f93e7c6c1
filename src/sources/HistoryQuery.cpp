#include "sources/HistoryQuery.h"

namespace {
const QString likeLiteral = QStringLiteral("LIKE ? ESCAPE '\\'");
}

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
    const QString e = escaped(*site);
    return {QStringLiteral("%://") + e + QStringLiteral("/%"), QStringLiteral("%://") + e + QStringLiteral(":%"),
            QStringLiteral("%://www.") + e + QStringLiteral("/%"),
            QStringLiteral("%://www.") + e + QStringLiteral(":%")};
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
        QStringList pieces;
        for (int i = 0; i < 4; ++i)
            pieces.append(url + u' ' + likeLiteral);
        out += QStringLiteral(" AND (") + pieces.join(QStringLiteral(" OR ")) + u')';
    }
    return out;
}

size_t qHash(HistoryQuery::Order order, size_t seed) noexcept
{
    return qHash(static_cast<int>(order), seed);
}

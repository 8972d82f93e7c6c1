#include "sources/HistoryQuery.h"

#include "sources/CaseFold.h"
#include "sources/Site.h"

#include <QSet>

#include <algorithm>

namespace {

const QString likeLiteral = QStringLiteral("LIKE ? ESCAPE '\\'");

// Up to this many words each get a LIKE of their own; the rest go to the database as one value, which
// has_every_word (CaseFoldingLike) matches. So the statement stays small whatever the number of words:
// SQLite refuses an expression nested 1000 deep, which a chain of about a thousand conditions is, and
// more parameters than its build allows (32766 by default).
constexpr qsizetype likeWords = 64;

} // namespace

HistoryQuery HistoryQuery::matching(const QString& text, const std::optional<QString>& site, Order order)
{
    HistoryQuery query;
    query.words = CaseFold::folded(text).split(u' ', Qt::SkipEmptyParts);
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

QStringList HistoryQuery::distinctWords() const
{
    // A word given twice asks nothing more than once.
    QStringList out;
    QSet<QString> seen;
    for (const QString& word : words) {
        if (!seen.contains(word)) {
            seen.insert(word);
            out.append(word);
        }
    }
    return out;
}

QStringList HistoryQuery::sitePatterns() const
{
    if (!site)
        return {};
    // A host with letters outside ASCII may be stored in either of its forms, an IPv6 address stands in
    // brackets: the site name is only one of its spellings.
    QStringList out;
    for (const QString& spelling : Site::spellings(*site)) {
        const QString e = escaped(spelling);
        out.append(
            {QStringLiteral("%://") + e + QStringLiteral("/%"), QStringLiteral("%://") + e + QStringLiteral(":%")});
        // No address in brackets has a "www." before it.
        if (!spelling.startsWith(u'['))
            out.append({QStringLiteral("%://www.") + e + QStringLiteral("/%"),
                        QStringLiteral("%://www.") + e + QStringLiteral(":%")});
    }
    return out;
}

QStringList HistoryQuery::patterns() const
{
    const QStringList searched = distinctWords();
    QStringList out;
    out.reserve(std::min(searched.size(), likeWords) + 9);
    for (const QString& word : searched.mid(0, likeWords))
        out.append(u'%' + escaped(word) + u'%');
    // No word holds a blank, so the blank parts them; has_every_word takes them literally, unescaped.
    if (searched.size() > likeWords)
        out.append(searched.mid(likeWords).join(u' '));
    out.append(sitePatterns());
    return out;
}

QString HistoryQuery::conditions(const QString& text, const QString& url) const
{
    QString out;
    const qsizetype count = distinctWords().size();
    for (qsizetype i = 0; i < std::min(count, likeWords); ++i)
        out += QStringLiteral(" AND ") + text + u' ' + likeLiteral;
    if (count > likeWords)
        out += QStringLiteral(" AND has_every_word(") + text + QStringLiteral(", ?)");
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

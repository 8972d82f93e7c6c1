/*
 * Holds the SQL that a history query renders to its two halves: the condition text, which carries
 * a "?" for each value, and the list of patterns to bind in that same order. Some tests compare
 * both as strings, others run them through Urls, an in-memory SQLite table that binds the patterns
 * and returns the matching URLs in the order they were inserted. The conditions depend on the
 * functions CaseFoldingLike installs, so the connection needs them before a query is prepared.
 */
#include "sources/HistoryQuery.h"
#include "sources/CaseFoldingLike.h"
#include "sources/Site.h"

#include <QStringList>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

namespace {

// The SQL text holds a single backslash between the quotes. The column name goes in front, so one
// fragment serves both title and URL conditions.
const QString L = QStringLiteral("LIKE ? ESCAPE '\\'");

TEST(HistoryQuery, MatchingSplitsAtBlanksOnly)
{
    // Blanks alone must leave no empty word: it would become the pattern "%%", which matches any
    // text.
    EXPECT_TRUE(HistoryQuery::matching(QStringLiteral("    ")).words.isEmpty());
    const HistoryQuery q = HistoryQuery::matching(QStringLiteral("  Foo   BAR "), QStringLiteral("Ex.com"),
                                                  HistoryQuery::Order::mostVisited);
    // Words are lowercased and keep their order, while the site keeps the case it was given.
    EXPECT_EQ(q.words, (QStringList{QStringLiteral("foo"), QStringLiteral("bar")}));
    EXPECT_EQ(q.site, QStringLiteral("Ex.com"));
    EXPECT_EQ(q.order, HistoryQuery::Order::mostVisited);
    EXPECT_EQ(q.limit, 1000);
    EXPECT_EQ(HistoryQuery::matching(QStringLiteral("a\tb\nc")).words, QStringList{QStringLiteral("a\tb\nc")});
    const HistoryQuery recent = HistoryQuery::recent();
    EXPECT_TRUE(recent.words.isEmpty());
    // No site differs from an empty one, which does render conditions (see emptySite below).
    EXPECT_FALSE(recent.site.has_value());
    EXPECT_EQ(recent.limit, 1000);
}

TEST(HistoryQuery, RendersConditionsAndPatterns)
{
    // Guards the literal itself: a doubled backslash would make it 18 characters, and SQLite
    // rejects an escape of more than one.
    EXPECT_EQ(L.size(), 17);
    const HistoryQuery none = HistoryQuery::matching(QString());
    EXPECT_EQ(none.conditions(QStringLiteral("t"), QStringLiteral("u")), QString());
    EXPECT_TRUE(none.patterns().isEmpty());

    // Both inputs carry LIKE's special characters: "%" and "_" in the first word, a lone backslash
    // as the second, and both wildcards in the site.
    const HistoryQuery q = HistoryQuery::matching(QStringLiteral("100%_done \\"), QStringLiteral("a_b%"));
    // Six "?" for two words and one site. The parentheses matter: AND binds tighter than OR, so
    // without them a row that fits only a later site pattern would pass without containing the
    // words.
    EXPECT_EQ(q.conditions(QStringLiteral("T"), QStringLiteral("U")),
              QStringLiteral(" AND T ") + L + QStringLiteral(" AND T ") + L + QStringLiteral(" AND (U ") + L +
                  QStringLiteral(" OR U ") + L + QStringLiteral(" OR U ") + L + QStringLiteral(" OR U ") + L +
                  QStringLiteral(")"));
    EXPECT_EQ(q.patterns(), (QStringList{QStringLiteral("%100\\%\\_done%"), QStringLiteral("%\\\\%"),
                                         QStringLiteral("%://a\\_b\\%/%"), QStringLiteral("%://a\\_b\\%:%"),
                                         QStringLiteral("%://www.a\\_b\\%/%"), QStringLiteral("%://www.a\\_b\\%:%")}));

    const HistoryQuery emptySite = HistoryQuery::matching(QString(), QString());
    EXPECT_EQ(emptySite.patterns(), (QStringList{QStringLiteral("%:///%"), QStringLiteral("%://:%"),
                                                 QStringLiteral("%://www./%"), QStringLiteral("%://www.:%")}));
    EXPECT_TRUE(emptySite.conditions(QStringLiteral("T"), QStringLiteral("U")).startsWith(QStringLiteral(" AND (U ")));
}

// Runs the rendered conditions against a real table, the way the readers do.
class Urls {
public:
    // Stores each URL as its own title too, so that words, which are tested against the title,
    // search the URL's text.
    explicit Urls(const QStringList& urls)
    {
        sqlite3* raw = nullptr;
        sqlite3_open(":memory:", &raw);
        db_.reset(raw);
        // has_every_word is not part of SQLite, and its built-in LIKE folds only ASCII letters.
        CaseFoldingLike::install(raw);
        sqlite3_exec(raw, "CREATE TABLE urls(id INTEGER PRIMARY KEY, url TEXT, title TEXT)", nullptr, nullptr, nullptr);
        for (const QString& url : urls) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(raw, "INSERT INTO urls(url, title) VALUES (?, ?)", -1, &s, nullptr);
            const QByteArray u = url.toUtf8();
            sqlite3_bind_text(s, 1, u.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, u.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(s);
            sqlite3_finalize(s);
        }
    }

    QStringList matches(const HistoryQuery& query) const
    {
        // "WHERE 1" gives the leading " AND " something to follow and keeps the statement valid
        // when the conditions are empty.
        const QByteArray sql =
            (QStringLiteral("SELECT url FROM urls WHERE 1") +
             query.conditions(QStringLiteral("title"), QStringLiteral("url")) + QStringLiteral(" ORDER BY id"))
                .toUtf8();
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_.get(), sql.constData(), -1, &s, nullptr), SQLITE_OK) << sql.constData();
        const QStringList patterns = query.patterns();
        // A parameter left unbound is NULL, and LIKE NULL is not true, so a mismatch would
        // otherwise show only as missing rows.
        EXPECT_EQ(sqlite3_bind_parameter_count(s), patterns.size());
        // SQLite counts parameters from 1. Each UTF-8 buffer is a temporary that dies with its
        // statement, hence SQLITE_TRANSIENT, which makes SQLite copy it.
        for (qsizetype i = 0; i < patterns.size(); ++i)
            sqlite3_bind_text(s, int(i + 1), patterns[i].toUtf8().constData(), -1, SQLITE_TRANSIENT);
        QStringList out;
        while (sqlite3_step(s) == SQLITE_ROW)
            out.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))));
        // sqlite3_close refuses to close a connection that still has unfinalized statements.
        sqlite3_finalize(s);
        return out;
    }

private:
    struct Close {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    std::unique_ptr<sqlite3, Close> db_;
};

TEST(HistoryQuery, WildcardsInWordsMatchLiterally)
{
    // The first two pairs differ only where an unescaped "%", "_" or backslash would change the
    // result.
    const Urls db({QStringLiteral("https://a.org/100%_done"), QStringLiteral("https://a.org/100xydone"),
                   QStringLiteral("https://a.org/back\\slash"), QStringLiteral("https://a.org/backslash"),
                   QStringLiteral("https://a.org/UPPER")});
    EXPECT_EQ(db.matches(HistoryQuery::matching(QStringLiteral("100%_done"))),
              QStringList{QStringLiteral("https://a.org/100%_done")});
    EXPECT_EQ(db.matches(HistoryQuery::matching(QStringLiteral("\\"))),
              QStringList{QStringLiteral("https://a.org/back\\slash")});
    // The words stand in the other order in the URL: each is sought on its own.
    EXPECT_EQ(db.matches(HistoryQuery::matching(QStringLiteral("Upper a.org"))),
              QStringList{QStringLiteral("https://a.org/UPPER")});
}

TEST(HistoryQuery, SiteMatchesHostFollowedBySlashOrPortOnly)
{
    // "://" before the host shuts out notexample.com and sub.example.com, the "/" or ":" after it
    // example.community and the URL that ends at its host.
    const Urls db({
        QStringLiteral("https://example.com/"),
        QStringLiteral("http://www.example.com/page"),
        QStringLiteral("https://example.com:8080/x"),
        QStringLiteral("https://www.example.com:443/"),
        QStringLiteral("https://example.com"),
        QStringLiteral("https://notexample.com/"),
        QStringLiteral("https://sub.example.com/"),
        QStringLiteral("https://example.community/"),
        QStringLiteral("https://a_b.org/"),
        QStringLiteral("https://axb.org/"),
    });
    EXPECT_EQ(
        db.matches(HistoryQuery::matching(QString(), QStringLiteral("example.com"))),
        (QStringList{QStringLiteral("https://example.com/"), QStringLiteral("http://www.example.com/page"),
                     QStringLiteral("https://example.com:8080/x"), QStringLiteral("https://www.example.com:443/")}));
    EXPECT_EQ(db.matches(HistoryQuery::matching(QString(), QStringLiteral("a_b.org"))),
              QStringList{QStringLiteral("https://a_b.org/")});
    EXPECT_EQ(db.matches(HistoryQuery::matching(QStringLiteral("page"), QStringLiteral("example.com"))),
              QStringList{QStringLiteral("http://www.example.com/page")});
}

TEST(HistoryQuery, AnInternationalSiteMatchesItsHostInEitherForm)
{
    // The site name is Unicode where the platform shows the domain so, punycode where it does not; the
    // URL text may hold either form.
    struct Case {
        QString site;
        // The form given comes first, then the other; one entry where the two are the same.
        QStringList spellings;
    } cases[] = {
        {QStringLiteral("m\u00FCnchen.de"), {QStringLiteral("m\u00FCnchen.de"), QStringLiteral("xn--mnchen-3ya.de")}},
        {QStringLiteral("xn--mnchen-3ya.example"),
         {QStringLiteral("xn--mnchen-3ya.example"), QStringLiteral("m\u00FCnchen.example")}},
        {QStringLiteral("example.com"), {QStringLiteral("example.com")}},
        {QStringLiteral("a_b%"), {QStringLiteral("a_b%")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site.toStdString());
        const HistoryQuery q = HistoryQuery::matching(QString(), c.site);
        QStringList expected;
        for (const QString& spelling : c.spellings) {
            // replace changes the string in place, so it works on a copy of the spelling.
            const QString e =
                QString(spelling).replace(u'_', QStringLiteral("\\_")).replace(u'%', QStringLiteral("\\%"));
            expected << QStringLiteral("%://") + e + QStringLiteral("/%")
                     << QStringLiteral("%://") + e + QStringLiteral(":%")
                     << QStringLiteral("%://www.") + e + QStringLiteral("/%")
                     << QStringLiteral("%://www.") + e + QStringLiteral(":%");
        }
        EXPECT_EQ(q.patterns(), expected);
        // Two spellings give eight patterns, and the text must hold as many "U LIKE".
        EXPECT_EQ(q.conditions(QStringLiteral("T"), QStringLiteral("U")).count(QStringLiteral("U LIKE")),
                  expected.size());
    }

    // "muenchen.de" is a different host, not a spelling of the one with the umlaut.
    const Urls db({QStringLiteral("https://xn--mnchen-3ya.de/a"), QStringLiteral("https://m\u00FCnchen.de/b"),
                   QStringLiteral("https://WWW.m\u00FCnchen.DE:8080/c"), QStringLiteral("https://muenchen.de/d"),
                   QStringLiteral("https://m\u00FCnchen.example/e"),
                   QStringLiteral("https://xn--mnchen-3ya.example/f")});
    EXPECT_EQ(db.matches(HistoryQuery::matching(QString(), QStringLiteral("m\u00FCnchen.de"))),
              (QStringList{QStringLiteral("https://xn--mnchen-3ya.de/a"), QStringLiteral("https://m\u00FCnchen.de/b"),
                           QStringLiteral("https://WWW.m\u00FCnchen.DE:8080/c")}));
    EXPECT_EQ(db.matches(HistoryQuery::matching(QString(), QStringLiteral("xn--mnchen-3ya.example"))),
              (QStringList{QStringLiteral("https://m\u00FCnchen.example/e"),
                           QStringLiteral("https://xn--mnchen-3ya.example/f")}));
}

// A URL holds an IP address in brackets, which its site name leaves out; browsers write an IPv6 address
// in hexadecimal only, where Qt, and so the site name, may end it in a dotted IPv4 address.
TEST(HistoryQuery, AnAddressSiteMatchesItsHostInBrackets)
{
    EXPECT_EQ(HistoryQuery::matching(QString(), QStringLiteral("::1")).patterns(),
              (QStringList{QStringLiteral("%://[::1]/%"), QStringLiteral("%://[::1]:%")}));

    const QString loopback = QStringLiteral("http://[::1]:8080/admin");
    const QString loopbackPath = QStringLiteral("http://[::1]/");
    const QString documentation = QStringLiteral("http://[2001:DB8::1]/x");
    // The same address as mappedByHand: 1.2 is hexadecimal 0102 and 3.4 is 0304.
    const QString mappedByBrowser = QStringLiteral("http://[::ffff:102:304]/m");
    const QString mappedByHand = QStringLiteral("https://[::ffff:1.2.3.4]:443/");
    // "%25" is the URL's encoding of the "%" before the zone, which the site name shows decoded.
    const QString zoned = QStringLiteral("http://[fe80::1%25eth0]/z");
    const QString future = QStringLiteral("http://[v1.fe]/f");
    // Without brackets this is an ordinary host, yet its site name equals that of the bracketed
    // one, so a search finds both.
    const QString futureLookalike = QStringLiteral("http://v1.fe/g");
    // [::10] must not be found for ::1, nor [::1] with neither path nor port.
    const Urls db({loopback, loopbackPath, QStringLiteral("http://[::10]/"), QStringLiteral("http://[::1]"),
                   documentation, mappedByBrowser, mappedByHand, zoned, future, futureLookalike});
    struct Case {
        QString site;
        QStringList urls;
    } cases[] = {
        {QStringLiteral("::1"), {loopback, loopbackPath}},
        {QStringLiteral("2001:db8::1"), {documentation}},
        {QStringLiteral("::ffff:1.2.3.4"), {mappedByBrowser, mappedByHand}},
        {QStringLiteral("fe80::1%eth0"), {zoned}},
        {QStringLiteral("v1.fe"), {future, futureLookalike}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site.toStdString());
        const HistoryQuery query = HistoryQuery::matching(QString(), c.site);
        EXPECT_EQ(db.matches(query), c.urls);
        // The site name of each URL found is the site searched.
        for (const QString& url : c.urls)
            EXPECT_EQ(Site::name(url), c.site) << url.toStdString();
    }
}

TEST(HistoryQuery, ManyWordsKeepTheStatementSmall)
{
    // Each word is bound once however often it was given.
    const HistoryQuery repeated = HistoryQuery::matching(QStringLiteral("b a b B a"));
    // Case is folded before duplicates go, and the first occurrence sets the order: b, a.
    EXPECT_EQ(repeated.patterns(), (QStringList{QStringLiteral("%b%"), QStringLiteral("%a%")}));
    EXPECT_EQ(repeated.conditions(QStringLiteral("T"), QStringLiteral("U")),
              QStringLiteral(" AND T ") + L + QStringLiteral(" AND T ") + L);

    // Past 64 words the rest are one value, taken literally by has_every_word: SQLite refuses an
    // expression nested 1000 deep and more parameters than its build allows, however many words come.
    const auto wordsUpTo = [](int count) {
        QStringList words;
        // The final "_" keeps w100_ from being found inside w1000_, and shows whether a word was
        // escaped.
        for (int i = 0; i < count; ++i)
            words.append(QStringLiteral("w%1_").arg(i));
        return words;
    };
    const QStringList huge = wordsUpTo(100000);
    const HistoryQuery many = HistoryQuery::matching(huge.join(u' '), QStringLiteral("a.org"));
    const QStringList patterns = many.patterns();
    // 64 words with a LIKE each, one value for the other 99,936, and four patterns for the site.
    ASSERT_EQ(patterns.size(), 64 + 1 + 4);
    EXPECT_EQ(patterns[63], QStringLiteral("%w63\\_%"));
    // Joined as given, with "_" unescaped, since has_every_word knows no wildcards.
    EXPECT_EQ(patterns[64], huge.mid(64).join(u' '));
    const QString conditions = many.conditions(QStringLiteral("T"), QStringLiteral("U"));
    EXPECT_EQ(conditions.count(QStringLiteral("T LIKE")), 64);
    EXPECT_TRUE(
        conditions.contains(QStringLiteral(" AND T ") + L + QStringLiteral(" AND has_every_word(T, ?) AND (U ")));

    const QStringList words = wordsUpTo(2000);
    // Words 100 and 1000 both lie past the first 64, so only has_every_word can notice that one is
    // missing.
    QStringList allBut100 = words;
    allBut100.removeAt(100);
    QStringList allBut1000 = words;
    allBut1000.removeAt(1000);
    const Urls db({QStringLiteral("https://a.org/") + words.join(u'/'),
                   QStringLiteral("https://a.org/") + allBut100.join(u'/'),
                   QStringLiteral("https://a.org/") + allBut1000.join(u'/')});
    EXPECT_EQ(db.matches(HistoryQuery::matching(words.join(u' '))),
              QStringList{QStringLiteral("https://a.org/") + words.join(u'/')});
    EXPECT_EQ(db.matches(HistoryQuery::matching(words.join(u' '), QStringLiteral("a.org"))).size(), 1);
    // From w101_ on, the row lacking w100_ matches as well as the full one; the row lacking w1000_
    // still fails.
    EXPECT_EQ(db.matches(HistoryQuery::matching(words.mid(101).join(u' '))).size(), 2);
}

} // namespace

// The history search, whose words become LIKE patterns that the database matches, and a table's search,
// whose needle is looked for in the rows' search keys, fold case alike: both find the same rows, and a
// word typed as a title writes it, or in capitals, finds that title in either.
#include "QtPrinters.h"

#include "ui/rows/Refine.h"

#include "sources/Bookmark.h"
#include "sources/CaseFoldingLike.h"
#include "sources/HistoryItem.h"
#include "sources/HistoryQuery.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A connection whose LIKE is the one the history readers install.
class Like {
public:
    Like()
    {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        db_.reset(db);
        EXPECT_EQ(CaseFoldingLike::install(db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT ?1 LIKE ?2 ESCAPE '\\'", -1, &statement, nullptr), SQLITE_OK);
        statement_.reset(statement);
    }

    // Whether the history search for words finds text: its pattern for each word matches.
    bool finds(const QString& text, const QString& words) const
    {
        const QByteArray t = text.toUtf8();
        sqlite3_stmt* s = statement_.get();
        for (const QString& pattern : HistoryQuery::matching(words).patterns()) {
            const QByteArray p = pattern.toUtf8();
            sqlite3_reset(s);
            sqlite3_bind_text(s, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, p.constData(), int(p.size()), SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(s), SQLITE_ROW);
            if (sqlite3_column_int(s, 0) != 1)
                return false;
        }
        return true;
    }

private:
    struct Close {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    struct Finalize {
        void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
    };
    std::unique_ptr<sqlite3, Close> db_;
    std::unique_ptr<sqlite3_stmt, Finalize> statement_;
};

// Whether a table's search for words keeps a row titled text, a bookmark's and a history item's alike.
bool tableFinds(const QString& text, const QString& words)
{
    const QStringList needle = searchWords(searchNeedle(words));
    const Bookmark bookmark(QStringLiteral("b"), text, QString(), QString(), std::nullopt, std::nullopt,
                            Source::safari());
    const HistoryItem item(QStringLiteral("h"), text, QString(), QDateTime(), 1, Source::safari());
    const bool inBookmarks = containsAll(bookmark.searchKey, needle);
    EXPECT_EQ(containsAll(item.searchKey, needle), inBookmarks) << text.toStdString() << " / " << words.toStdString();
    return inBookmarks;
}

QString character(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

bool oneCharacter(const QString& text)
{
    return text.size() == 1 || (text.size() == 2 && text.at(0).isHighSurrogate());
}

TEST(SearchFolding, TitlesAreFoundByTheirWordsAsWrittenOrInCapitals)
{
    struct Case {
        QString title;
        QStringList words;
    } cases[] = {
        // Lowercase "İ" is two characters, "i" and a combining dot, which the title never holds folded.
        {u"İstanbul gezi rehberi"_s, {u"İstanbul"_s, u"İSTANBUL"_s, u"İSTANBUL GEZI"_s}},
        // Lowercasing keeps these apart from their capitals' lowercase; folding does not.
        {u"Οδυσσευς"_s, {u"Οδυσσευς"_s, u"ΟΔΥΣΣΕΥΣ"_s, u"οδυσσευσ"_s}},
        {u"5 µm"_s, {u"µm"_s, u"ΜM"_s, u"μm"_s}},
        {u"Waſſer"_s, {u"Waſſer"_s, u"WASSER"_s, u"wasser"_s}},
        {u"ϐιϐλίο"_s, {u"ΒΙΒΛΊΟ"_s, u"βιβλίο"_s}},
        {u"ᲀᲁᲂ"_s, {u"ВДО"_s, u"вдо"_s}},
        {u"ᏣᎳᎩ ꮳꮃꭹ"_s, {u"ꮳꮃꭹ ᏣᎳᎩ"_s}},
        // A capital that lowercases to a longer letter in UTF-8.
        {u"Ⱥⱦ"_s, {u"ȺȾ"_s, u"ⱥⱦ"_s}},
        {u"STRAẞE"_s, {u"straße"_s}},
    };
    const Like db;
    for (const Case& c : cases) {
        for (const QString& words : c.words) {
            EXPECT_TRUE(db.finds(c.title, words)) << c.title.toStdString() << " / " << words.toStdString();
            EXPECT_TRUE(tableFinds(c.title, words)) << c.title.toStdString() << " / " << words.toStdString();
        }
    }
    // Folding case is not dropping accents or dots.
    EXPECT_FALSE(db.finds(u"İstanbul"_s, u"istanbul"_s));
    EXPECT_FALSE(tableFinds(u"İstanbul"_s, u"istanbul"_s));
    EXPECT_FALSE(tableFinds(u"CAFÉ"_s, u"cafe"_s));
}

// Over every letter that has a case: the two searches agree for each pairing of the letter, its
// capital and its lowercase, and the letter is found as written, in capitals and in lowercase wherever
// these are one letter. The one exception is the dotless "ı": its capital is the "I" of "i".
TEST(SearchFolding, BothSearchesAgreeOnEveryLetterThatHasACase)
{
    const Like db;
    QStringList disagreeing;
    QStringList missed;
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        if (QChar::isSurrogate(c))
            continue;
        const QString letter = character(c);
        const QString upper = letter.toUpper();
        const QString lower = letter.toLower();
        if (upper == letter && lower == letter && QChar::toCaseFolded(c) == c)
            continue;
        const QString forms[] = {letter, upper, lower};
        for (const QString& title : forms) {
            for (const QString& word : forms) {
                if (db.finds(title, word) != tableFinds(title, word))
                    disagreeing.append(QString::number(c, 16) + u' ' + title + u'/' + word);
            }
        }
        const bool sameLetter = oneCharacter(upper) && c != U'ı';
        if (!db.finds(letter, letter) || (sameLetter && !db.finds(letter, upper)) ||
            (oneCharacter(lower) && !db.finds(letter, lower)))
            missed.append(QString::number(c, 16) + u' ' + letter);
    }
    EXPECT_EQ(disagreeing, QStringList());
    EXPECT_EQ(missed, QStringList());
}

} // namespace

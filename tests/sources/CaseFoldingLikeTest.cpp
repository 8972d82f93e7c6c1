#include "sources/CaseFoldingLike.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>

namespace {

struct Connection {
    Connection()
    {
        sqlite3* handle = nullptr;
        EXPECT_EQ(sqlite3_open_v2(":memory:", &handle, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        db.reset(handle);
        EXPECT_EQ(CaseFoldingLike::install(handle), SQLITE_OK);
    }

    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    std::unique_ptr<sqlite3, Closer> db;
};

struct Statement {
    Statement(sqlite3* db, const char* sql)
    {
        sqlite3_stmt* raw = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &raw, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        handle.reset(raw);
    }
    // The first column of the one result row; none for NULL.
    std::optional<int> answer(std::initializer_list<const char*> parameters)
    {
        sqlite3_reset(handle.get());
        int i = 0;
        for (const char* p : parameters)
            if (p)
                sqlite3_bind_text(handle.get(), ++i, p, -1, SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(handle.get(), ++i);
        result = sqlite3_step(handle.get());
        if (result != SQLITE_ROW || sqlite3_column_type(handle.get(), 0) == SQLITE_NULL)
            return std::nullopt;
        return sqlite3_column_int(handle.get(), 0);
    }

    struct Finalizer {
        void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
    };
    std::unique_ptr<sqlite3_stmt, Finalizer> handle;
    int result = SQLITE_OK;
};

TEST(CaseFoldingLike, FoldsCaseInEveryScriptWithLikesOwnSyntax)
{
    struct Case {
        const char* text;
        const char* pattern;
        bool matches;
    } cases[] = {
        // Lowercased words find the capitals of any script.
        {"Umlaute ÄÖÜ im Titel", "%äöü%", true},
        {"CAFÉ DE FLORE", "%café%", true},
        {"ΣΟΦΊΑ", "%σοφία%", true},
        {"МОСКВА", "%москва%", true},
        {"https://EXAMPLE.com/a", "%example.com%", true},
        {"café", "%cafe%", false}, // folding case is not dropping accents
        {"Ärger im BÜRO", "%im b%", true},
        {"\u212A", "%k%", true}, // the Kelvin sign folds to an ASCII letter
        // The wildcards count characters, not bytes.
        {"aéc", "a_c", true},
        {"aéc", "a__c", false},
        {"abbc", "a_c", false},
        // Without "%" the whole text must match.
        {"ABC", "abc", true},
        {"ABCD", "abc", false},
        {"xAyBz", "%a%b%", true},
        {"xByAz", "%a%b%", false},
        {"aaab", "%aab", true},
        // The escape character makes "%", "_" and itself literal.
        {"100%_done", "%100\\%\\_done%", true},
        {"100xydone", "%100\\%\\_done%", false},
        {"a\\b", "%\\\\%", true},
        {"ab", "%\\\\%", false},
        {"abc", "abc\\", false}, // a lone escape at the end matches nothing, as in SQLite
        // The site patterns: the host followed by a path or a port.
        {"https://Example.COM/x", "%://example.com/%", true},
        {"https://example.com", "%://example.com/%", false},
        {"https://notexample.com/x", "%://example.com/%", false},
        {"", "%", true},
        {"", "_", false},
        {"\xC3", "%\xC3%", true}, // a cut sequence reads as a character of its own, without overrunning
    };
    Connection connection;
    Statement like(connection.db.get(), "SELECT ?1 LIKE ?2 ESCAPE '\\'");
    for (const Case& c : cases)
        EXPECT_EQ(like.answer({c.text, c.pattern}), c.matches ? 1 : 0) << c.text << " LIKE " << c.pattern;

    Statement plain(connection.db.get(), "SELECT like(?2, ?1)");
    EXPECT_EQ(plain.answer({"STRAẞE", "stra_e"}), 1);
    EXPECT_EQ(plain.answer({"a\\b", "a\\b"}), 1); // no escape character at all
}

TEST(CaseFoldingLike, NullAndBadEscapesAnswerAsSQLiteDoes)
{
    Connection connection;
    Statement like(connection.db.get(), "SELECT ?1 LIKE ?2 ESCAPE ?3");
    EXPECT_EQ(like.answer({nullptr, "%", "\\"}), std::nullopt);
    EXPECT_EQ(like.result, SQLITE_ROW);
    EXPECT_EQ(like.answer({"a", nullptr, "\\"}), std::nullopt);
    EXPECT_EQ(like.answer({"a", "a", nullptr}), std::nullopt);
    EXPECT_EQ(like.result, SQLITE_ROW);
    for (const char* escape : {"", "ab", "éé"}) {
        EXPECT_EQ(like.answer({"a", "a", escape}), std::nullopt);
        EXPECT_EQ(like.result, SQLITE_ERROR) << escape;
    }
    EXPECT_EQ(like.answer({"a%b", "a\xC3\xA9%b", "é"}), 1); // a character beyond ASCII may escape
}

TEST(CaseFoldingLike, OnePatternServesEveryRowUntilAnotherIsBound)
{
    Connection connection;
    ASSERT_EQ(sqlite3_exec(connection.db.get(),
                           "CREATE TABLE t(x TEXT);"
                           "INSERT INTO t VALUES ('Ärger'), ('ÄRGER im Büro'), ('ärgerlich'), ('Anger'), (NULL);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Statement count(connection.db.get(), "SELECT count(*) FROM t WHERE x LIKE ?1 ESCAPE '\\'");
    EXPECT_EQ(count.answer({"%ärger%"}), 3);
    EXPECT_EQ(count.answer({"%büro"}), 1);
    EXPECT_EQ(count.answer({"a%"}), 1);
    EXPECT_EQ(count.answer({"%"}), 4);
}

// The words past those a search gives a LIKE each: one value, the words parted by blanks.
TEST(CaseFoldingLike, HasEveryWordFindsEachWordLiterallyWithCaseFolded)
{
    struct Case {
        const char* text;
        const char* words;
        bool matches;
    } cases[] = {
        {"Umlaute ÄÖÜ im CAFÉ", "café äöü", true},
        {"Umlaute ÄÖÜ im CAFÉ", "café äöü cafe", false},
        {"ΣΟΦΊΑ", "σοφία", true},
        {"100%_done a\\b", "100%_done \\", true}, // no wildcards and no escape character
        {"100xydone", "100%_done", false},
        {"ab", "  b   a ", true}, // runs of blanks part nothing more
        {"ab", "", true},
        {"", "a", false},
        {"\xC3", "\xC3", true},
    };
    Connection connection;
    Statement every(connection.db.get(), "SELECT has_every_word(?1, ?2)");
    for (const Case& c : cases)
        EXPECT_EQ(every.answer({c.text, c.words}), c.matches ? 1 : 0) << c.text << " / " << c.words;
    EXPECT_EQ(every.answer({nullptr, "a"}), std::nullopt);
    EXPECT_EQ(every.answer({"a", nullptr}), std::nullopt);

    // The words are read once for all rows, and anew when others are bound.
    ASSERT_EQ(sqlite3_exec(connection.db.get(),
                           "CREATE TABLE t(x TEXT);"
                           "INSERT INTO t VALUES ('Ärger im Büro'), ('BÜRO'), ('ärger'), (NULL);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Statement count(connection.db.get(), "SELECT count(*) FROM t WHERE has_every_word(x, ?1)");
    EXPECT_EQ(count.answer({"büro ärger"}), 1);
    EXPECT_EQ(count.answer({"büro"}), 2);
}

} // namespace

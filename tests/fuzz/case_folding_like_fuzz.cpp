// The case-folding LIKE on any bytes as pattern, text and escape. Where all three are ASCII (no zero
// byte: SQLite's own LIKE stops there), it must answer as SQLite's built-in LIKE does, errors included,
// since both fold exactly the ASCII letters there.
//
// Input: byte 0 is the pattern's length; byte 1 picks the escape: 0 none, 1 to 5 an escape of 0 to 4
// bytes, which follow; then the pattern, then the text (the rest).
#include "sources/CaseFoldingLike.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

struct Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* two = nullptr;
    sqlite3_stmt* three = nullptr;

    explicit Connection(bool folding)
    {
        if (sqlite3_open(":memory:", &db) != SQLITE_OK || (folding && CaseFoldingLike::install(db) != SQLITE_OK) ||
            sqlite3_prepare_v2(db, "SELECT like(?1, ?2)", -1, &two, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db, "SELECT like(?1, ?2, ?3)", -1, &three, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "cannot prepare the LIKE statements\n");
            std::abort();
        }
    }

    // 1 or 0 for a match, -1 for an error.
    int like(const std::string& pattern, const std::string& text, const std::optional<std::string>& escape)
    {
        sqlite3_stmt* statement = escape ? three : two;
        sqlite3_bind_text(statement, 1, pattern.data(), int(pattern.size()), SQLITE_STATIC);
        sqlite3_bind_text(statement, 2, text.data(), int(text.size()), SQLITE_STATIC);
        if (escape)
            sqlite3_bind_text(statement, 3, escape->data(), int(escape->size()), SQLITE_STATIC);
        const int step = sqlite3_step(statement);
        const int result = step == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return result;
    }
};

bool plainASCII(const std::string& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c > 0 && static_cast<unsigned char>(c) <= 0x7F; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Connection folding(true);
    static Connection builtIn(false);
    if (size < 2)
        return 0;
    const char* at = reinterpret_cast<const char*>(data) + 2;
    const char* end = reinterpret_cast<const char*>(data) + size;
    const auto take = [&](size_t wanted) {
        const size_t length = std::min(wanted, size_t(end - at));
        std::string part(at, length);
        at += length;
        return part;
    };
    std::optional<std::string> escape;
    if (data[1] % 6 != 0)
        escape = take(size_t(data[1] % 6 - 1));
    const std::string pattern = take(data[0]);
    const std::string text = take(size_t(end - at));

    const int folded = folding.like(pattern, text, escape);
    if (plainASCII(pattern) && plainASCII(text) && (!escape || plainASCII(*escape))) {
        const int expected = builtIn.like(pattern, text, escape);
        if (folded != expected) {
            std::fprintf(stderr, "'%s' LIKE '%s'%s%s: %d, SQLite's own LIKE: %d\n", text.c_str(), pattern.c_str(),
                         escape ? " ESCAPE " : "", escape ? escape->c_str() : "", folded, expected);
            std::abort();
        }
    }
    return 0;
}

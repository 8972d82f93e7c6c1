#include "sources/CaseFoldingLike.h"

#include "sources/CaseFold.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char32_t replacement = 0xFFFD;

// A byte of UTF-8 text: an ASCII character folded, a byte of a longer character as it is.
char32_t foldASCII(unsigned char c)
{
    return c < 0x80 ? CaseFold::folded(char32_t(c)) : char32_t(c);
}

// One character of UTF-8 text; a malformed sequence reads as one replacement character per byte, so
// that no text can make the matcher read past its end.
char32_t decode(const unsigned char*& at, const unsigned char* end)
{
    const unsigned char lead = *at++;
    if (lead < 0x80)
        return lead;
    int length = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 3;
        c = lead & 0x07;
    } else {
        return replacement;
    }
    if (end - at < length)
        return replacement;
    for (int i = 0; i < length; ++i)
        if ((at[i] & 0xC0) != 0x80)
            return replacement;
    for (int i = 0; i < length; ++i)
        c = (c << 6) | (*at++ & 0x3F);
    return c;
}

struct Token {
    enum class Kind : unsigned char { literal, one, any };
    Kind kind;
    char32_t c;
};

// A pattern compiled once per statement: its characters folded, its wildcards marked.
struct Pattern {
    std::vector<Token> tokens;
    char32_t escape = 0;
    bool ascii = true;      // every literal is an ASCII character
    bool unmatched = false; // ends with a lone escape character, which LIKE matches with nothing
    // "%" literal "%", the shape every search word and site pattern has: a plain substring search.
    bool substring = false;
    std::u32string literal;
    std::string asciiLiteral;

    static Pattern compile(const unsigned char* at, const unsigned char* end, char32_t escape)
    {
        Pattern p;
        p.escape = escape;
        while (at < end) {
            const char32_t c = decode(at, end);
            if (c == escape && escape != 0) {
                if (at == end) {
                    p.unmatched = true;
                    break;
                }
                p.add(Token::Kind::literal, decode(at, end));
            } else if (c == U'%') {
                if (p.tokens.empty() || p.tokens.back().kind != Token::Kind::any)
                    p.tokens.push_back({Token::Kind::any, 0});
            } else if (c == U'_') {
                p.tokens.push_back({Token::Kind::one, 0});
            } else {
                p.add(Token::Kind::literal, c);
            }
        }
        p.finish();
        return p;
    }

    // "%" text "%" with every character of the text literal.
    static Pattern containing(const unsigned char* at, const unsigned char* end)
    {
        Pattern p;
        p.tokens.push_back({Token::Kind::any, 0});
        while (at < end)
            p.add(Token::Kind::literal, decode(at, end));
        p.tokens.push_back({Token::Kind::any, 0});
        p.finish();
        return p;
    }

    // Marks the shape of a plain substring search, which is matched without backtracking.
    void finish()
    {
        const qsizetype n = qsizetype(tokens.size());
        substring = n >= 2 && tokens.front().kind == Token::Kind::any && tokens.back().kind == Token::Kind::any;
        for (qsizetype i = 1; substring && i < n - 1; ++i) {
            if (tokens[size_t(i)].kind != Token::Kind::literal)
                substring = false;
            else
                literal.push_back(tokens[size_t(i)].c);
        }
        if (substring && ascii)
            asciiLiteral.assign(literal.begin(), literal.end());
    }

    void add(Token::Kind kind, char32_t c)
    {
        const char32_t folded = CaseFold::folded(c);
        ascii = ascii && folded < 0x80;
        tokens.push_back({kind, folded});
    }

    // Wildcard matching with one backtracking point, the last "%" seen: enough for "%" and "_" alone.
    template <typename Char> bool matches(std::basic_string_view<Char> text) const
    {
        if (unmatched)
            return false;
        if (substring)
            return text.find(literalOf<Char>()) != std::basic_string_view<Char>::npos;
        size_t p = 0, t = 0, star = std::string_view::npos, starText = 0;
        while (t < text.size()) {
            if (p < tokens.size() && tokens[p].kind == Token::Kind::any) {
                star = ++p;
                starText = t;
            } else if (p < tokens.size() && (tokens[p].kind == Token::Kind::one ||
                                             tokens[p].c == char32_t(std::make_unsigned_t<Char>(text[t])))) {
                ++p;
                ++t;
            } else if (star != std::string_view::npos) {
                p = star;
                t = ++starText;
            } else {
                return false;
            }
        }
        while (p < tokens.size() && tokens[p].kind == Token::Kind::any)
            ++p;
        return p == tokens.size();
    }

    template <typename Char> const std::basic_string<Char>& literalOf() const
    {
        if constexpr (std::is_same_v<Char, char>)
            return asciiLiteral;
        else
            return literal;
    }
};

void deletePattern(void* pattern)
{
    delete static_cast<Pattern*>(pattern);
}

// The text folded into one of two reused buffers: bytes while it is all ASCII, code points otherwise.
// The search's own shape, "%" ASCII literal "%", straight on the text's bytes, ASCII letters folded:
// no copy of the text is made. Only a text with other characters can need more (two of them fold to
// ASCII letters: the Kelvin sign and the long s), and only when this finds nothing.
bool containsASCII(const std::string& literal, const unsigned char* text, const unsigned char* end)
{
    const auto m = std::ptrdiff_t(literal.size());
    if (m == 0)
        return true;
    const auto* folded = reinterpret_cast<const unsigned char*>(literal.data());
    const unsigned char lower = folded[0];
    const unsigned char upper = lower >= 'a' && lower <= 'z' ? lower - ('a' - 'A') : lower;
    // The candidates for the first character, in either case, found by the C library's fast scan.
    const auto next = [&](const unsigned char* from, unsigned char c) {
        return from < end ? static_cast<const unsigned char*>(std::memchr(from, c, size_t(end - from))) : nullptr;
    };
    const unsigned char* atLower = next(text, lower);
    const unsigned char* atUpper = upper == lower ? nullptr : next(text, upper);
    while (atLower || atUpper) {
        const bool takeLower = !atUpper || (atLower && atLower < atUpper);
        const unsigned char* at = takeLower ? atLower : atUpper;
        if (end - at < m)
            return false;
        std::ptrdiff_t j = 1;
        while (j < m && foldASCII(at[j]) == folded[j])
            ++j;
        if (j == m)
            return true;
        if (takeLower)
            atLower = next(at + 1, lower);
        else
            atUpper = next(at + 1, upper);
    }
    return false;
}

bool isASCII(const unsigned char* text, const unsigned char* end)
{
    constexpr std::uint64_t highBits = 0x8080808080808080u;
    std::uint64_t any = 0;
    for (; end - text >= 8; text += 8) {
        std::uint64_t word;
        std::memcpy(&word, text, 8);
        any |= word;
    }
    for (; text < end; ++text)
        any |= *text;
    return (any & highBits) == 0;
}

// Anything else is matched on the folded text, kept in one of two reused buffers: bytes while the
// text is all ASCII, code points otherwise.
bool matchesText(const Pattern& pattern, const unsigned char* at, const unsigned char* end)
{
    if (pattern.ascii && pattern.substring && !pattern.unmatched) {
        if (containsASCII(pattern.asciiLiteral, at, end))
            return true;
        if (isASCII(at, end))
            return false;
    }
    thread_local std::string bytes;
    thread_local std::u32string characters;
    if (pattern.ascii && isASCII(at, end)) {
        bytes.resize(size_t(end - at));
        for (size_t i = 0; at + i < end; ++i)
            bytes[i] = char(foldASCII(at[i]));
        return pattern.matches(std::string_view(bytes));
    }
    characters.clear();
    while (at < end)
        characters.push_back(CaseFold::folded(decode(at, end)));
    return pattern.matches(std::u32string_view(characters));
}

void like(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    char32_t escape = 0;
    if (argc == 3) {
        const auto* e = sqlite3_value_text(argv[2]);
        if (!e)
            return; // a NULL escape gives NULL, as SQLite's own LIKE answers
        const auto* end = e + sqlite3_value_bytes(argv[2]);
        if (e == end || (escape = decode(e, end), e != end)) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    const auto* p = sqlite3_value_text(argv[0]);
    const auto* t = sqlite3_value_text(argv[1]);
    if (!p || !t)
        return;
    const auto compile = [&] { return Pattern::compile(p, p + sqlite3_value_bytes(argv[0]), escape); };

    // The pattern is a bound parameter: compiled on the first row, kept by SQLite for the others.
    const auto* pattern = static_cast<const Pattern*>(sqlite3_get_auxdata(context, 0));
    std::optional<Pattern> unkept;
    if (!pattern || pattern->escape != escape) {
        sqlite3_set_auxdata(context, 0, new Pattern(compile()), deletePattern);
        pattern = static_cast<const Pattern*>(sqlite3_get_auxdata(context, 0));
        if (!pattern) // SQLite could not keep it
            pattern = &unkept.emplace(compile());
    }
    sqlite3_result_int(context, matchesText(*pattern, t, t + sqlite3_value_bytes(argv[1])));
}

// The words of has_every_word's second argument, compiled once per statement.
using Words = std::vector<Pattern>;

void deleteWords(void* words)
{
    delete static_cast<Words*>(words);
}

Words compileWords(const unsigned char* at, const unsigned char* end)
{
    Words words;
    while (at < end) {
        const auto* blank = static_cast<const unsigned char*>(std::memchr(at, ' ', size_t(end - at)));
        const unsigned char* wordEnd = blank ? blank : end;
        if (wordEnd > at)
            words.push_back(Pattern::containing(at, wordEnd));
        at = blank ? blank + 1 : end;
    }
    return words;
}

void hasEveryWord(sqlite3_context* context, int, sqlite3_value** argv)
{
    const auto* t = sqlite3_value_text(argv[0]);
    const auto* w = sqlite3_value_text(argv[1]);
    if (!t || !w)
        return;
    const auto* words = static_cast<const Words*>(sqlite3_get_auxdata(context, 1));
    std::optional<Words> unkept;
    if (!words) {
        const auto compile = [&] { return compileWords(w, w + sqlite3_value_bytes(argv[1])); };
        sqlite3_set_auxdata(context, 1, new Words(compile()), deleteWords);
        words = static_cast<const Words*>(sqlite3_get_auxdata(context, 1));
        if (!words) // SQLite could not keep them
            words = &unkept.emplace(compile());
    }
    const auto* end = t + sqlite3_value_bytes(argv[0]);
    for (const Pattern& word : *words) {
        if (!matchesText(word, t, end)) {
            sqlite3_result_int(context, 0);
            return;
        }
    }
    sqlite3_result_int(context, 1);
}

} // namespace

int CaseFoldingLike::install(sqlite3* db)
{
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    int result = sqlite3_create_function_v2(db, "like", 2, flags, nullptr, like, nullptr, nullptr, nullptr);
    if (result == SQLITE_OK)
        result = sqlite3_create_function_v2(db, "like", 3, flags, nullptr, like, nullptr, nullptr, nullptr);
    if (result == SQLITE_OK)
        result = sqlite3_create_function_v2(db, "has_every_word", 2, flags, nullptr, hasEveryWord, nullptr, nullptr,
                                            nullptr);
    return result;
}

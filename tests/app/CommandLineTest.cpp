/*
 * Checks how an argument list becomes a mode and its values. Each case builds a list with args,
 * hands it to CommandLine::parse and compares fields of the result, so no process is started and
 * the cases share no state.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// Puts the program's name first, as in a process's real argument list, so the cases list only what
// follows it.
QStringList args(std::initializer_list<const char*> items)
{
    QStringList out{QStringLiteral("pellory")};
    for (const char* item : items)
        out.append(QString::fromUtf8(item));
    return out;
}

using Mode = CommandLine::Mode;

TEST(CommandLine, ChoosesTheModeInTheFixedOrder)
{
    // Rank decides, not position: --summary beats --export, which beats --top, and --site beats
    // --watch though it comes second. An --export without a usable format still wins, as
    // badFormat. Options match whole and case-sensitively, so near misses open the window.
    struct Case {
        std::initializer_list<const char*> arguments;
        Mode mode;
    } cases[] = {
        {{}, Mode::windowed},
        {{"--Summary", "--summary=1", "-summary", "summary", "--searc"}, Mode::windowed},
        {{"--export", "csv", "--summary"}, Mode::summary},
        {{"--top", "--export", "html"}, Mode::exportBookmarks},
        {{"--export"}, Mode::badFormat},
        {{"--export", "HTML"}, Mode::badFormat},
        {{"--export", "--top"}, Mode::badFormat},
        {{"--site", "a.com", "--top"}, Mode::top},
        {{"--site", "a.com", "--search", "x"}, Mode::search},
        {{"--watch", "--site"}, Mode::site},
        {{"--watch"}, Mode::watch},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandLine::parse(args(c.arguments)).mode, c.mode) << args(c.arguments).join(u' ').toStdString();
}

TEST(CommandLine, ValuesOfTheOptions)
{
    CommandLine line = CommandLine::parse(args({"--source", "chrome/Default", "--export", "markdown"}));
    EXPECT_EQ(line.format, QStringLiteral("markdown"));
    EXPECT_EQ(line.sourceID, QStringLiteral("chrome/Default"));
    EXPECT_EQ(CommandLine::parse(args({"--export", "csv", "--source"})).sourceID, std::nullopt);

    // --search takes everything after it, joined by spaces, so a later --site is part of the query
    // and not an option.
    EXPECT_EQ(CommandLine::parse(args({"--search", "a", "--site", "b"})).query, QStringLiteral("a --site b"));
    EXPECT_EQ(CommandLine::parse(args({"--search"})).query, QString());

    line = CommandLine::parse(args({"--site", "Example.com"}));
    EXPECT_EQ(line.site, QStringLiteral("Example.com"));
    EXPECT_EQ(line.query, QString());
    // A missing site is nullopt, while a missing search text is an empty string.
    EXPECT_EQ(CommandLine::parse(args({"--site"})).site, std::nullopt);

    EXPECT_EQ(CommandLine::formats().join(QStringLiteral(", ")), QStringLiteral("html, markdown, csv"));
}

TEST(CommandLine, WatchSeconds)
{
    // Text that isn't wholly a number, a non-finite value or a huge one falls back to 60. Zero and
    // negative numbers come through unchanged, so parse sets no lower limit.
    struct Case {
        std::initializer_list<const char*> arguments;
        double seconds;
    } cases[] = {
        {{"--watch", "2.7"}, 2.7}, {{"--watch"}, 60},          {{"--watch", "soon"}, 60},    {{"--watch", "-3"}, -3},
        {{"--watch", "0"}, 0},     {{"--watch", "1e300"}, 60}, {{"--watch", "inf"}, 60},     {{"--watch", "nan"}, 60},
        {{"--watch", " 5"}, 60},   {{"--watch", "5s"}, 60},    {{"--watch", "30", "x"}, 30},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CommandLine::parse(args(c.arguments)).seconds, c.seconds)
            << args(c.arguments).join(u' ').toStdString();
}

} // namespace

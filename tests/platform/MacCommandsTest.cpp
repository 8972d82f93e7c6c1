/*
 * Compares the program paths, argument lists and script text that MacCommands builds with
 * literals, without starting a process. Arguments stay a list throughout, so a blank inside one
 * needs no quoting, and comparing whole lists pins their order too.
 */
#include "platform/MacCommands.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

TEST(MacCommands, OpenArgumentsPutEveryUrlTextAfterTheEndOfSwitches)
{
    struct Case {
        QStringList switches;
        QStringList urls;
        QStringList expected;
    };
    // The last case shows that "--args" and "--" are written even when there are no switches and
    // no URLs.
    const Case cases[] = {
        // The profile name with its blank stays one argument.
        {{u"--profile-directory=Profile 2"_s},
         {u"https://example.com/a b"_s},
         {u"-n"_s, u"-b"_s, u"com.google.Chrome"_s, u"--args"_s, u"--profile-directory=Profile 2"_s, u"--"_s,
          u"https://example.com/a b"_s}},
        // A text from a browser file that looks like a switch must stay a URL.
        {{u"--profile-directory=Default"_s},
         {u"--renderer-cmd-prefix=touch pwned"_s, u"not a url"_s},
         {u"-n"_s, u"-b"_s, u"com.google.Chrome"_s, u"--args"_s, u"--profile-directory=Default"_s, u"--"_s,
          u"--renderer-cmd-prefix=touch pwned"_s, u"not a url"_s}},
        {{}, {}, {u"-n"_s, u"-b"_s, u"com.google.Chrome"_s, u"--args"_s, u"--"_s}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MacCommands::openArguments(u"com.google.Chrome"_s, c.switches, c.urls), c.expected);
    EXPECT_EQ(MacCommands::openProgram(), u"/usr/bin/open"_s);
}

TEST(MacCommands, BlankTabScriptReadsToTheCharacter)
{
    // Adjacent literals join into one string, so the indentation inside the quotes is part of what
    // is compared.
    const QString expected = u"repeat 40 times\n"
                             "    try\n"
                             "        tell application id \"com.microsoft.edgemac\"\n"
                             "            if (count of windows) > 0 and URL of active tab of front window is "
                             "\"about:blank\" then\n"
                             "                set URL of active tab of front window to \"edge://favorites/?id=12\"\n"
                             "                return\n"
                             "            end if\n"
                             "        end tell\n"
                             "    end try\n"
                             "    delay 0.1\n"
                             "end repeat"_s;
    const QString script = MacCommands::blankTabScript(u"com.microsoft.edgemac"_s, u"edge://favorites/?id=12"_s);
    EXPECT_EQ(script, expected);
    // Ten line breaks part eleven lines; one more after "end repeat" would make it twelve.
    EXPECT_EQ(script.split(u'\n').size(), 11);
    // The script travels whole, line breaks included, as the single argument after "-e".
    EXPECT_EQ(MacCommands::scriptArguments(u"com.microsoft.edgemac"_s, u"edge://favorites/?id=12"_s),
              (QStringList{u"-e"_s, expected}));
    EXPECT_EQ(MacCommands::scriptProgram(), u"/usr/bin/osascript"_s);
}

} // namespace

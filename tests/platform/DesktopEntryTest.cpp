/*
 * Parses the text of desktop entries and turns their Exec values into argument lists. The work has
 * two stages with separate failures: parse() gives nothing when the main group is missing, and
 * execArguments() gives nothing when the command is unusable. The tests feed both from literals,
 * without files.
 */
#include "platform/linux/DesktopEntry.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

TEST(DesktopEntry, ReadsTheMainGroupOnly)
{
    // Several lines are there to mislead: a translated icon, blanks around a key and its value,
    // and a second group that repeats Exec and Icon and sets Hidden. Taking any of them at face
    // value would change one of the fields checked below.
    const std::optional<DesktopEntry> entry = DesktopEntry::parse("# comment\n"
                                                                  "[Desktop Entry]\n"
                                                                  "Name=Browser\n"
                                                                  "Icon[de]=anders\n"
                                                                  "Icon = google-chrome \n"
                                                                  "Type=Application\n"
                                                                  "TryExec=google-chrome-stable\n"
                                                                  "Exec=/usr/bin/google-chrome-stable %U\n"
                                                                  "\n"
                                                                  "[Desktop Action new-window]\n"
                                                                  "Exec=/usr/bin/google-chrome-stable --incognito\n"
                                                                  "Icon=other\n"
                                                                  "Hidden=true\n");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->type, u"Application"_s);
    EXPECT_EQ(entry->icon, u"google-chrome"_s);
    EXPECT_EQ(entry->tryExec, u"google-chrome-stable"_s);
    EXPECT_EQ(entry->exec, u"/usr/bin/google-chrome-stable %U"_s);
    EXPECT_FALSE(entry->hidden);

    EXPECT_TRUE(DesktopEntry::parse("[Desktop Entry]\nHidden=true\n")->hidden);
    // A group of another name does not count, so this text is as good as empty.
    EXPECT_FALSE(DesktopEntry::parse("[Other]\nExec=x\n"));
    EXPECT_FALSE(DesktopEntry::parse(""));
}

TEST(DesktopEntry, ExecBecomesAnArgumentVectorWithoutFieldCodes)
{
    struct Case {
        const char* exec; // as written in the file, before the value escapes are undone
        std::optional<QStringList> expected;
    };
    // Unescaping comes before splitting. In the quoted case the file holds two backslashes and a
    // quote; the value keeps one backslash, which then protects the quote, giving /opt/x"y.
    // Likewise \s turns into a blank first and so separates edge from --flag.
    const Case cases[] = {
        {"/usr/bin/chromium %U", QStringList{u"/usr/bin/chromium"_s}},
        {"google-chrome-stable --enable-features=X %u %i %c %k",
         QStringList{u"google-chrome-stable"_s, u"--enable-features=X"_s}},
        {"\"/opt/my browser/chrome\"   --class=\"a b\" %F", QStringList{u"/opt/my browser/chrome"_s, u"--class=a b"_s}},
        // Inside quotes a backslash keeps the next character; the file doubles every backslash.
        {"\"/opt/x\\\\\"y\" 100%%", QStringList{u"/opt/x\"y"_s, u"100%"_s}},
        {"edge\\s--flag", QStringList{u"edge"_s, u"--flag"_s}},
        {"\"/opt/unterminated %U", std::nullopt},
        {"%U", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<DesktopEntry> entry =
            DesktopEntry::parse(QByteArray("[Desktop Entry]\nExec=") + c.exec + '\n');
        // Parsing succeeds even for an empty or unterminated Exec; such a command is turned down
        // later, by execArguments().
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->execArguments(), c.expected) << c.exec;
    }
}

} // namespace

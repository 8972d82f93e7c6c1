/*
 * Checks that the Defaults store keeps lists, strings and booleans in a file under a temporary
 * directory, which each test gets anew. Values are written through one object and read through
 * another on the same path, so the writing object's own memory is not enough to pass. Missing keys
 * and values of another type must read as empty or as the caller's default.
 */
#include "library/Defaults.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DefaultsTest : public testing::Test {
protected:
    QString file() const { return dir.filePath(QStringLiteral("defaults.ini")); }

    QTemporaryDir dir;
};

TEST_F(DefaultsTest, StringListsReadBackAsWrittenFromAFreshStore)
{
    // An empty list and a list holding one empty string must stay apart, and a comma inside an
    // entry must not split it: the last list comes back with three entries, not four.
    const QList<QStringList> lists = {
        {},
        {QStringLiteral("chrome/Default")},
        {QString()},
        {QStringLiteral("a, b")},
        {QStringLiteral("@Invalid()")},
        {QStringLiteral("safari"), QStringLiteral("chrome/Profile 1"), QStringLiteral("edge/Default")},
        {QStringLiteral("x"), QString(), QStringLiteral("y,z")},
    };
    for (const QStringList& list : lists) {
        // This temporary is destroyed at the end of the statement, before the store is reopened.
        // Every round overwrites the same key, so nothing of an earlier list may remain.
        Defaults(file()).setStringList("sourceOrder", list);
        const Defaults reopened(file());
        EXPECT_EQ(reopened.stringList("sourceOrder"), list) << list.join(u'|').toStdString();
        EXPECT_TRUE(reopened.contains("sourceOrder"));
    }
}

TEST_F(DefaultsTest, AHandleOnTheSameStoreReadsWhatTheOtherWrites)
{
    Defaults first(file());
    first.setString("text", QStringLiteral("before"));
    Defaults second = first.sameStore();
    EXPECT_EQ(second.string("text"), QStringLiteral("before"));
    second.setStringList("list", {QStringLiteral("one")});
    first.setString("text", QStringLiteral("after"));
    EXPECT_EQ(first.stringList("list"), QStringList{QStringLiteral("one")});
    EXPECT_EQ(second.string("text"), QStringLiteral("after"));
    // Opened by path while both handles are still alive: a write must be visible without waiting
    // for their destruction.
    EXPECT_EQ(Defaults(file()).string("text"), QStringLiteral("after"));
}

TEST_F(DefaultsTest, ValuesOfAnotherTypeReadAsEmpty)
{
    Defaults defaults(file());
    defaults.setBool("flag", true);
    defaults.setString("text", QStringLiteral("chrome/Default"));
    defaults.setStringList("list", {QStringLiteral("one")});

    const Defaults reopened(file());
    EXPECT_TRUE(reopened.stringList("flag").isEmpty());
    EXPECT_TRUE(reopened.stringList("text").isEmpty());
    EXPECT_TRUE(reopened.stringList("missing").isEmpty());
    EXPECT_FALSE(reopened.string("list").has_value());
    EXPECT_FALSE(reopened.string("missing").has_value());
    // The default is asked for once as true and once as false, so a fixed answer for a wrong type
    // cannot pass.
    EXPECT_TRUE(reopened.boolean("text", true));
    EXPECT_FALSE(reopened.boolean("list", false));
    EXPECT_TRUE(reopened.boolean("missing", true));
}

TEST_F(DefaultsTest, BoolsStringsAndRemovalPersist)
{
    Defaults defaults(file());
    defaults.setBool("on", true);
    defaults.setBool("off", false);
    defaults.setString("format", QStringLiteral("markdown"));
    defaults.setString("empty", QString());
    defaults.setStringList("gone", {QStringLiteral("x")});
    defaults.remove("gone");

    const Defaults reopened(file());
    EXPECT_TRUE(reopened.boolean("on"));
    EXPECT_FALSE(reopened.boolean("off", true));
    EXPECT_EQ(reopened.string("format"), QStringLiteral("markdown"));
    // An optional without a value does not equal QString(), so the stored empty string must read
    // back as present.
    EXPECT_EQ(reopened.string("empty"), QString());
    EXPECT_FALSE(reopened.contains("gone"));
    EXPECT_TRUE(reopened.stringList("gone").isEmpty());
}

} // namespace

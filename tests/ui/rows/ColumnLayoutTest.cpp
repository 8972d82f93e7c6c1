// Column layouts kept as JSON data in the user defaults.
#include "ui/rows/ColumnLayout.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ColumnLayoutStore : public testing::Test {
protected:
    QTemporaryDir dir;
    // Must be declared after dir, whose path it uses: members are initialized in the order of
    // their declaration.
    Defaults defaults{dir.filePath(u"settings.ini"_s)};
    const QString key{ColumnLayout::historyKey};
};

TEST_F(ColumnLayoutStore, SaveThenLoadGivesAnEqualLayout)
{
    ColumnCustomization layout;
    // The three columns cover a set width, no width and a width of zero, which must not come back
    // as no width.
    layout.columns.insert(u"title"_s, {true, 412, 1});
    layout.columns.insert(u"url"_s, {false, std::nullopt, 0});
    layout.columns.insert(u"visits"_s, {true, 0, 4});
    ColumnLayout::save(layout, key, defaults);

    // A second Defaults on the same file does the loading, so the layout must be readable through
    // more than the object that saved it.
    EXPECT_EQ(ColumnLayout::load(key, Defaults(dir.filePath(u"settings.ini"_s))), layout);
    EXPECT_TRUE(ColumnLayout::load(ColumnLayout::mostVisitedKey, defaults).isEmpty());
}

TEST_F(ColumnLayoutStore, AnythingButAStoredLayoutGivesTheDefault)
{
    struct Case {
        const char* what;
        QByteArray data;
    };
    // The garbage starts with a NUL byte, so its length of 11 is passed explicitly; without it the
    // array would end up empty.
    const Case cases[] = {
        {"garbage", QByteArray("\x00\xff{not json", 11)},
        {"a list", R"([{"shown":true}])"},
        {"a column that is a number", R"({"title":3})"},
        {"shown as text", R"({"title":{"shown":"yes","position":0}})"},
        {"a negative width", R"({"title":{"shown":true,"width":-5,"position":0}})"},
        {"a fractional position", R"({"title":{"shown":true,"position":1.5}})"},
        {"no position", R"({"title":{"shown":true}})"},
    };
    for (const Case& c : cases) {
        defaults.setBytes(key, c.data);
        EXPECT_TRUE(ColumnLayout::load(key, defaults).isEmpty()) << c.what;
    }
    // This JSON would be a valid layout, so only its being stored as a string instead of bytes can
    // make the load refuse it.
    defaults.setString(key, uR"({"title":{"shown":true,"position":0}})"_s);
    EXPECT_TRUE(ColumnLayout::load(key, defaults).isEmpty()) << "text under the key";
}

} // namespace

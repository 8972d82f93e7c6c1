/*
 * Stores lists of disabled profiles under two settings keys and checks the single set that Library
 * makes of them. Each case writes through one Defaults object, destroys it, and reads through a
 * second one on the same path. Bare Chrome folder names and ids with a browser prefix must end up
 * in one form.
 */
#include "library/Library.h"
#include "library/LibraryKeys.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(StoredDisabledProfiles, UnitesTheOlderAndTheNewerKey)
{
    struct Case {
        const char* name;
        // An absent optional leaves the key unwritten, whereas an empty list is written; the first
        // and last cases tell the two apart.
        std::optional<QStringList> chromeNames; // "disabledChromeProfiles"
        std::optional<QStringList> ids;         // "disabledProfiles"
        QSet<QString> expected;
    };
    const Case cases[] = {
        {"nothing stored", {}, {}, {}},
        {"older key only", QStringList{QStringLiteral("Profile 2")}, {}, {QStringLiteral("chrome/Profile 2")}},
        {"newer key only",
         {},
         QStringList{QStringLiteral("edge/Default"), QStringLiteral("safari")},
         {QStringLiteral("edge/Default"), QStringLiteral("safari")}},
        {"both, overlapping",
         QStringList{QStringLiteral("Default"), QStringLiteral("Profile 1")},
         QStringList{QStringLiteral("chrome/Default"), QStringLiteral("edge/Profile 1")},
         {QStringLiteral("chrome/Default"), QStringLiteral("chrome/Profile 1"), QStringLiteral("edge/Profile 1")}},
        {"both empty", QStringList{}, QStringList{}, {}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("defaults.ini"));
        {
            Defaults defaults(file);
            if (c.chromeNames)
                defaults.setStringList(LibraryKeys::disabledChromeProfiles, *c.chromeNames);
            if (c.ids)
                defaults.setStringList(LibraryKeys::disabledProfiles, *c.ids);
        }
        // In the overlapping case "Default" becomes "chrome/Default", which the newer key holds
        // too, so four stored texts give three ids.
        EXPECT_EQ(Library::storedDisabledProfiles(Defaults(file)), c.expected) << c.name;
    }
}

TEST(StoredDisabledProfiles, IgnoresValuesThatAreNoListOfTexts)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("defaults.ini"));
    {
        Defaults defaults(file);
        // Both keys hold a value of the wrong kind. The single text must not pass for a list of
        // one, which would give "chrome/Default".
        defaults.setBool(LibraryKeys::disabledProfiles, true);
        defaults.setString(LibraryKeys::disabledChromeProfiles, QStringLiteral("Default"));
    }
    EXPECT_TRUE(Library::storedDisabledProfiles(Defaults(file)).isEmpty());
}

} // namespace

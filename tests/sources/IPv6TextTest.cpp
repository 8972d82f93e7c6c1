// The IPv6 text a browser's URL holds, from the forms Qt writes an address in.
#include "sources/IPv6Text.h"

#include <gtest/gtest.h>

namespace {

TEST(IPv6Text, WritesTheAddressAsBrowsersDo)
{
    struct Case {
        const char16_t* address;
        std::optional<QString> urlForm;
    } cases[] = {
        {u"::1", QStringLiteral("::1")},
        {u"::", QStringLiteral("::")},
        {u"2001:DB8:0:0:0:0:0:1", QStringLiteral("2001:db8::1")},
        // An IPv4 tail, as Qt writes these, becomes two groups, and the zeros before them one run.
        {u"::ffff:1.2.3.4", QStringLiteral("::ffff:102:304")},
        {u"::0.2.0.3", QStringLiteral("::2:3")},
        {u"::ffff:0.0.0.0", QStringLiteral("::ffff:0:0")},
        // The first of the longest runs of zeros is shortened, and a single zero never is.
        {u"1:0:0:2:0:0:0:3", QStringLiteral("1:0:0:2::3")},
        {u"1:0:0:2:0:0:3:4", QStringLiteral("1::2:0:0:3:4")},
        {u"1:0:2:3:4:5:6:7", QStringLiteral("1:0:2:3:4:5:6:7")},
        {u"0:0:1::", QStringLiteral("0:0:1::")},
        {u"0001:0db8::", QStringLiteral("1:db8::")},
        // No address: nothing to write.
        {u"fe80::1%eth0", std::nullopt},
        {u"1::2::3", std::nullopt},
        {u":::1", std::nullopt},
        {u"1:2:3:4:5:6:7", std::nullopt},
        {u"1:2:3:4:5:6:7:8:9", std::nullopt},
        {u"12345::", std::nullopt},
        {u"::1.2.3", std::nullopt},
        {u"::1.2.3.256", std::nullopt},
        {u"1.2.3.4::", std::nullopt},
        {u"0x1::", std::nullopt},
        {u"example.com", std::nullopt},
        {u"", std::nullopt},
    };
    for (const Case& c : cases) {
        const QString address = QString::fromUtf16(c.address);
        EXPECT_EQ(IPv6Text::urlForm(address), c.urlForm) << address.toStdString();
    }
}

} // namespace

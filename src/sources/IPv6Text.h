#pragma once
// The text of an IPv6 address as browsers keep it in a URL: eight groups of lowercase hexadecimal
// without leading zeros, the first longest run of two or more zero groups written "::" (the URL
// standard's form, which Chrome and Safari both write). Qt writes an address whose first 96 bits are
// zero, or that maps an IPv4 address, with a dotted tail instead ("::ffff:1.2.3.4" for the
// "::ffff:102:304" of a browser), so a site name of such a host is not what the URL holds.

#include <QString>
#include <QStringView>

#include <optional>

namespace IPv6Text {
// None for text that is no IPv6 address (a zone, "%eth0", counts as none: no browser takes one).
std::optional<QString> urlForm(QStringView address);
} // namespace IPv6Text

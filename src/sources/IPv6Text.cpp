#include "sources/IPv6Text.h"

#include <QList>

namespace {

using Groups = QList<quint16>;

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool appendGroup(QStringView field, Groups& out)
{
    if (field.isEmpty() || field.size() > 4)
        return false;
    quint16 value = 0;
    for (const QChar c : field) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return false;
        value = quint16(value * 16 + digit);
    }
    out.append(value);
    return true;
}

// "a.b.c.d", each part 0 to 255 in decimal, as two groups.
bool appendIPv4(QStringView text, Groups& out)
{
    const QList<QStringView> parts = text.split(u'.');
    if (parts.size() != 4)
        return false;
    quint32 address = 0;
    for (const QStringView part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return false;
        quint32 value = 0;
        for (const QChar c : part) {
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c.unicode() - u'0');
        }
        if (value > 255)
            return false;
        address = address << 8 | value;
    }
    out.append(quint16(address >> 16));
    out.append(quint16(address & 0xFFFF));
    return true;
}

// The groups of "a:b:c"; the last may be a dotted IPv4 address when the text ends the address.
bool appendGroups(QStringView text, bool endsAddress, Groups& out)
{
    if (text.isEmpty())
        return true;
    const QList<QStringView> fields = text.split(u':');
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const bool last = i == fields.size() - 1;
        if (last && endsAddress && fields[i].contains(u'.'))
            return appendIPv4(fields[i], out);
        if (!appendGroup(fields[i], out))
            return false;
    }
    return true;
}

std::optional<Groups> parsed(QStringView address)
{
    Groups groups;
    const qsizetype gap = address.indexOf(u"::");
    if (gap < 0) {
        if (!appendGroups(address, true, groups) || groups.size() != 8)
            return std::nullopt;
        return groups;
    }
    Groups tail;
    if (address.indexOf(u"::", gap + 1) >= 0 || !appendGroups(address.first(gap), false, groups) ||
        !appendGroups(address.sliced(gap + 2), true, tail) || groups.size() + tail.size() > 7)
        return std::nullopt;
    groups.resize(8 - tail.size());
    groups.append(tail);
    return groups;
}

} // namespace

std::optional<QString> IPv6Text::urlForm(QStringView address)
{
    const std::optional<Groups> groups = parsed(address);
    if (!groups)
        return std::nullopt;
    // The first longest run of zero groups, when it is two or more long.
    qsizetype runStart = -1;
    qsizetype runLength = 1;
    for (qsizetype i = 0; i < 8;) {
        qsizetype end = i;
        while (end < 8 && groups->at(end) == 0)
            ++end;
        if (end - i > runLength) {
            runStart = i;
            runLength = end - i;
        }
        i = end == i ? i + 1 : end;
    }
    QString out;
    for (qsizetype i = 0; i < 8; ++i) {
        if (i == runStart) {
            out += i == 0 ? QStringLiteral("::") : QStringLiteral(":");
            i += runLength - 1;
            continue;
        }
        out += QString::number(groups->at(i), 16);
        if (i != 7)
            out += u':';
    }
    return out;
}

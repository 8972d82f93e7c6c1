/*
 * Turns the argument list into one mode and its values. The first option in test order wins,
 * wherever it stands: "--search x --top" runs top. With no known option the windowed default
 * stays.
 */
#include "app/CommandLine.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

std::optional<QString> valueAfter(const QStringList& arguments, qsizetype index)
{
    // An index of -1, indexOf's answer for a missing option, gives no value, so callers pass it
    // unchecked.
    if (index < 0 || index + 1 >= arguments.size())
        return std::nullopt;
    return arguments[index + 1];
}

// A number as a user would type it: no blanks around it, nothing after it. Values that cannot be
// shown as whole seconds (not finite, beyond a 64-bit integer) count as no number.
std::optional<double> parseSeconds(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // strtod would skip leading blanks, so they are refused here.
    if (bytes.isEmpty() || std::isspace(static_cast<unsigned char>(bytes.front())))
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(bytes.constData(), &end);
    // "5s" stops at the "s", short of the end, and is refused.
    if (end != bytes.constData() + bytes.size() || !std::isfinite(value))
        return std::nullopt;
    // Just below 2^63, about 9.22e18, so a later cast to a 64-bit integer stays defined.
    if (std::fabs(value) >= 9.2e18)
        return std::nullopt;
    return value;
}

} // namespace

const QStringList& CommandLine::formats()
{
    static const QStringList names = {QStringLiteral("html"), QStringLiteral("markdown"), QStringLiteral("csv")};
    return names;
}

CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine line;
    const auto find = [&](const char* option) { return arguments.indexOf(QLatin1StringView(option)); };

    if (find("--summary") >= 0) {
        line.mode = Mode::summary;
    } else if (const qsizetype at = find("--export"); at >= 0) {
        line.format = valueAfter(arguments, at).value_or(QString());
        // A missing format is an empty string, which is not in the list, so it too ends as
        // badFormat.
        line.mode = formats().contains(line.format) ? Mode::exportBookmarks : Mode::badFormat;
        line.sourceID = valueAfter(arguments, find("--source"));
    } else if (find("--top") >= 0) {
        line.mode = Mode::top;
    } else if (const qsizetype at = find("--search"); at >= 0) {
        line.mode = Mode::search;
        line.query = arguments.mid(at + 1).join(u' ');
    } else if (const qsizetype at = find("--site"); at >= 0) {
        line.mode = Mode::site;
        line.site = valueAfter(arguments, at);
    } else if (const qsizetype at = find("--watch"); at >= 0) {
        line.mode = Mode::watch;
        // A missing or unreadable number means 60; zero and negative numbers pass through.
        if (const auto value = valueAfter(arguments, at))
            line.seconds = parseSeconds(*value).value_or(60);
    }
    return line;
}

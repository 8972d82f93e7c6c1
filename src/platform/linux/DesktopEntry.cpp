/*
 * Turns a desktop entry's text into its keys, and its Exec value into an argument vector. read
 * checks and loads the file, then parse picks out the keys and undoes the string escapes;
 * execArguments later splits the stored exec into words and strips the field codes. Backslashes
 * are thus undone in two layers, first the value's and then the quoting's.
 */
#include "platform/linux/DesktopEntry.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Desktop entries are small; anything much larger is not one.
constexpr qint64 largestEntry = 1024 * 1024;

// The escapes of a string value: \s, \n, \t, \r and \\.
QString unescapeValue(const QString& raw)
{
    QString value;
    value.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        // A backslash at the very end has nothing to escape and stays as text.
        if (c != u'\\' || i + 1 == raw.size()) {
            value += c;
            continue;
        }
        const QChar next = raw[++i];
        switch (next.unicode()) {
        case 's': value += u' '; break;
        case 'n': value += u'\n'; break;
        case 't': value += u'\t'; break;
        case 'r': value += u'\r'; break;
        case '\\': value += u'\\'; break;
        // An unknown escape keeps both characters, so that an escaped quote or dollar sign reaches
        // splitCommand with its backslash.
        default: value += c, value += next; break;
        }
    }
    return value;
}

// Splits the command at unquoted blanks; inside double quotes a backslash keeps the next character.
std::optional<QStringList> splitCommand(const QString& command)
{
    QStringList words;
    QString word;
    // Tracked apart from word being empty, so that a quoted empty argument survives: a "" b gives
    // three words.
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < command.size()) {
                word += command[++i];
            } else {
                word += c;
            }
        } else if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inWord)
                words.append(std::exchange(word, QString()));
            inWord = false;
        } else {
            inWord = true;
            if (c == u'"')
                quoted = true;
            else
                word += c;
        }
    }
    // A quote left open makes the whole command invalid instead of guessing where it ends.
    if (quoted)
        return std::nullopt;
    if (inWord)
        words.append(word);
    return words;
}

// Removes field codes from one word; a word that was nothing but a field code goes altogether.
std::optional<QString> withoutFieldCodes(const QString& word)
{
    QString result;
    bool hadCode = false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        // For example, --name=%c becomes --name=, %%f becomes %f, and a lone percent sign at the
        // end is kept.
        if (word[i] != u'%' || i + 1 == word.size()) {
            result += word[i];
        } else if (word[++i] == u'%') {
            result += u'%';
        } else {
            hadCode = true;
        }
    }
    // A word that was empty without any code, from a quoted empty argument, is kept.
    if (hadCode && result.isEmpty())
        return std::nullopt;
    return result;
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::parse(const QByteArray& content)
{
    // Stays empty until the group's header is met, so a header without keys still gives an entry
    // with default values.
    std::optional<DesktopEntry> entry;
    bool inGroup = false;
    for (const QByteArray& rawLine : content.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Only the first "[Desktop Entry]" group counts; actions and others follow it.
            if (entry && inGroup)
                break;
            inGroup = line == "[Desktop Entry]"_L1;
            if (inGroup)
                entry.emplace();
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        // Skips lines with no equals sign or with nothing before it.
        if (equals <= 0)
            continue;
        const QString key = line.first(equals).trimmed();
        // Only the first equals sign splits, so Exec=app --x=1 keeps --x=1 whole. Trimming comes
        // before unescaping, so a leading \s stays a space.
        const QString value = unescapeValue(line.sliced(equals + 1).trimmed());
        if (key == "Type"_L1)
            entry->type = value;
        else if (key == "Exec"_L1)
            entry->exec = value;
        else if (key == "TryExec"_L1)
            entry->tryExec = value;
        else if (key == "Icon"_L1)
            entry->icon = value;
        else if (key == "Hidden"_L1)
            entry->hidden = value == "true"_L1;
    }
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::read(const QString& path)
{
    // Anything but a regular file (a FIFO, a device) could block or never end.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestEntry)
        return std::nullopt;
    // The read is bounded too, in case the file has grown since its size was checked.
    return parse(file.read(largestEntry));
}

std::optional<QStringList> DesktopEntry::execArguments() const
{
    const std::optional<QStringList> words = splitCommand(exec);
    if (!words)
        return std::nullopt;
    QStringList arguments;
    // Codes are removed after splitting, so dropping one never joins or splits the words around
    // it.
    for (const QString& word : *words)
        if (std::optional<QString> kept = withoutFieldCodes(word))
            arguments.append(*kept);
    // A returned list has at least one word, so fromEntry can take the first as the program
    // without checking.
    if (arguments.isEmpty())
        return std::nullopt;
    return arguments;
}

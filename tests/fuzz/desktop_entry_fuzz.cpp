// Desktop entries on any bytes: the parser and the Exec value's unquoting. Then the same bytes as the
// path of the program, through the autostart entry's Exec quoting and back: parsing the entry written
// must give that path and the login marker, nothing else.
#include "platform/linux/DesktopEntry.h"
#include "platform/linux/XdgAutostart.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const std::optional<DesktopEntry> entry = DesktopEntry::parse(bytes))
        (void)entry->execArguments();

    const QString executable = u'/' + QString::fromUtf8(bytes);
    const std::optional<QString> exec = XdgAutostart::execLine(executable);
    if (!exec)
        return 0;
    const QByteArray written = "[Desktop Entry]\nType=Application\nExec=" + exec->toUtf8() + '\n';
    const std::optional<DesktopEntry> read = DesktopEntry::parse(written);
    const std::optional<QStringList> arguments = read ? read->execArguments() : std::nullopt;
    if (arguments != QStringList{executable, XdgAutostart::loginLaunchMarker}) {
        std::fprintf(stderr, "Exec=%s does not give back the program %s\n", qPrintable(*exec), qPrintable(executable));
        std::abort();
    }
    return 0;
}

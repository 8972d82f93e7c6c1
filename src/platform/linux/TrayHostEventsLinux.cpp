// On X the platform plugin follows the owner of the tray selection and reports each change of the
// tray's window through its native interface. The interface's class is not part of Qt's public
// headers, so its signal is connected by name; it is a QObject by its only base, so the pointer is
// that object's.
#include "platform/TrayHostEvents.h"

#include <QGuiApplication>

namespace {
class TrayHostEventsLinux final : public TrayHostEvents {
public:
    TrayHostEventsLinux()
    {
        auto* native = static_cast<QObject*>(static_cast<void*>(QGuiApplication::platformNativeInterface()));
        const char* signal = "systemTrayWindowChanged(QScreen*)";
        if (native && native->metaObject()->indexOfSignal(signal) >= 0)
            connect(native, SIGNAL(systemTrayWindowChanged(QScreen*)), this, SIGNAL(changed()));
    }
};
} // namespace

std::unique_ptr<TrayHostEvents> TrayHostEvents::create()
{
    return std::make_unique<TrayHostEventsLinux>();
}

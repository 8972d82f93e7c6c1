#include "platform/AccessRefusal.h"

QString AccessRefusal::privacyProtection(const QString& path)
{
    return QStringLiteral("macOS blocked access to ") + path + u'.';
}

QString AccessRefusal::permissions(const QString& path)
{
    return QStringLiteral("Permission to read ") + path + QStringLiteral(" was denied.");
}

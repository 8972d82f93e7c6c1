/*
 * Joins fixed English text with the path or folder exactly as given; nothing here looks at the
 * disk or picks the wording for the system.
 */
#include "platform/AccessRefusal.h"

QString AccessRefusal::privacyProtection(const QString& path)
{
    return QStringLiteral("macOS blocked access to ") + path + u'.';
}

QString AccessRefusal::permissions(const QString& path)
{
    return QStringLiteral("Permission to read ") + path + QStringLiteral(" was denied.");
}

QString AccessRefusal::grantFullDiskAccess()
{
    return QStringLiteral("Safari is blocked: grant Full Disk Access.");
}

QString AccessRefusal::makeReadable(const QString& folder)
{
    return QStringLiteral("Safari is blocked: make the folder ") + folder + QStringLiteral(" and its files readable.");
}

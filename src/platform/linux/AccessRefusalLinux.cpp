/*
 * Words refused access on Linux; an empty folder becomes Safari's own before the text is built.
 */
#include "platform/AccessRefusal.h"

#include "platform/Paths.h"

#include <QDir>

QString AccessRefusal::message(const QString& path)
{
    return permissions(path);
}

QString AccessRefusal::safariBlocked(const QString& folder)
{
    return makeReadable(QDir::toNativeSeparators(folder.isEmpty() ? Paths::safariFolder() : folder));
}

/*
 * Merges both stored lists into one set: the bare name "Default" becomes "chrome/Default", and an
 * id in both counts once.
 */
#include "library/Library.h"
#include "library/LibraryKeys.h"

QSet<QString> Library::storedDisabledProfiles(const Defaults& defaults)
{
    QSet<QString> ids;
    for (const QString& name : defaults.stringList(LibraryKeys::disabledChromeProfiles))
        ids.insert(QStringLiteral("chrome/") + name);
    for (const QString& id : defaults.stringList(LibraryKeys::disabledProfiles))
        ids.insert(id);
    return ids;
}

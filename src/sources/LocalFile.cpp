#include "sources/LocalFile.h"

#include "platform/FileSystem.h"
#include "sources/ReadError.h"

#include <cerrno>

bool LocalFile::exists(const QString& path)
{
    return FileSystem::mayExist(path);
}

QByteArray LocalFile::readAll(const QString& path)
{
    QByteArray bytes;
    const int error = FileSystem::readFile(path, maxSize, bytes);
    if (error == EFBIG)
        throw ReadError::unreadable(path, QStringLiteral("the file is larger than %1 MB").arg(maxSize >> 20));
    if (error != 0)
        throw ReadError::wrap(PlatformError::posix(error), path);
    return bytes;
}

bool LocalFile::isFolderName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar());
}

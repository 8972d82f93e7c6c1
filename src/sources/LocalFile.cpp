#include "sources/LocalFile.h"

#include "platform/FileSystem.h"
#include "sources/ReadError.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>

bool LocalFile::exists(const QString& path)
{
    return FileSystem::mayExist(path);
}

namespace {

QString tooLarge()
{
    return QStringLiteral("the file is larger than %1 MB").arg(LocalFile::maxSize >> 20);
}

// The file's bytes, when it holds no more than limit of them; 0 or the system's error (EFBIG beyond limit).
int read(const QString& path, qint64 limit, QByteArray& bytes)
{
    const int error = FileSystem::readFile(path, limit, bytes);
    if (error == EFBIG && limit == LocalFile::maxSize)
        throw ReadError::unreadable(path, tooLarge());
    if (error != 0 && error != EFBIG)
        throw ReadError::wrap(PlatformError::posix(error), path);
    return error;
}

} // namespace

QByteArray LocalFile::readAll(const QString& path)
{
    QByteArray bytes;
    read(path, maxSize, bytes);
    return bytes;
}

QByteArray LocalFile::readAll(const QString& path, ReadBudget::Use& budget, qint64 costPercent, qint64 reservingPercent)
{
    // Charged by the size the file has now, before a byte of it is held; a file that grows meanwhile is
    // charged the rest once read.
    const qint64 expected = std::max<qint64>(QFileInfo(path).size(), 0);
    if (expected > maxSize)
        throw ReadError::unreadable(path, tooLarge());
    budget.charge(costOf(expected, costPercent), path, costOf(expected, reservingPercent));
    const qint64 affordable = std::min(maxSize, expected + budget.left() * 100 / costPercent);
    QByteArray bytes;
    if (read(path, affordable, bytes) == EFBIG)
        budget.charge(costOf(affordable + 1, costPercent) + 1, path); // beyond what could ever fit: throws
    budget.charge(costOf(bytes.size(), costPercent) - costOf(expected, costPercent), path);
    return bytes;
}

bool LocalFile::isFolderName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar());
}

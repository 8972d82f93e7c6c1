/*
 * Reads whole files through FileSystem and turns its error numbers into ReadError, either under
 * the fixed size cap alone or also under what a read budget still affords.
 */
#include "sources/LocalFile.h"

#include "platform/FileSystem.h"
#include "sources/ReadError.h"

#include <algorithm>
#include <cerrno>

bool LocalFile::exists(const QString& path)
{
    return FileSystem::mayExist(path);
}

namespace {

// The file's bytes, when it holds no more than limit of them; 0 or the system's error (EFBIG beyond limit).
int read(const QString& path, qint64 limit, QByteArray& bytes)
{
    const int error = FileSystem::readFile(path, limit, bytes);
    // At the full cap the size itself is the error; under a smaller limit EFBIG goes back to the
    // caller, whose budget then refuses the file.
    if (error == EFBIG && limit == LocalFile::maxSize)
        throw ReadError::unreadable(path, QStringLiteral("the file is larger than %1 MB").arg(limit >> 20));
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

QByteArray LocalFile::readAll(const QString& path, ReadBudget::Use& budget, qint64 costPerByte)
{
    // With 1000 left at a cost of 3, 333 bytes are affordable; a larger file is charged as 334, or
    // 1002. The cost must not be zero.
    const qint64 affordable = std::min(maxSize, budget.left() / costPerByte);
    QByteArray bytes;
    if (read(path, affordable, bytes) == EFBIG)
        budget.charge((affordable + 1) * costPerByte, path); // beyond what is left: throws
    budget.charge(bytes.size() * costPerByte, path);
    return bytes;
}

bool LocalFile::isFolderName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar());
}

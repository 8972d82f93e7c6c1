/*
 * Turns failures into one exception type that tells refused access from other failures. A system
 * or Qt error first becomes a PlatformError, then wrap() picks the case from its code or its
 * direct cause. The message is composed once, at construction.
 */
#include "sources/ReadError.h"

#include "platform/AccessRefusal.h"

#include <cerrno>
#include <cstring>

PlatformError PlatformError::posix(int errnoValue)
{
    return posix(errnoValue, QString::fromLocal8Bit(std::strerror(errnoValue)));
}

PlatformError PlatformError::posix(int errnoValue, const QString& description)
{
    return PlatformError{Domain::posix, errnoValue, description, nullptr};
}

PlatformError PlatformError::qtFile(int fileError, const QString& description, std::optional<int> errnoValue)
{
    PlatformError error{Domain::qtFile, fileError, description, nullptr};
    if (errnoValue)
        error.underlying = std::make_shared<PlatformError>(posix(*errnoValue));
    return error;
}

// message_ is built from which_, path_ and reason_, so these must stay declared before it; what()
// returns a pointer into it.
ReadError::ReadError(Case which, QString path, QString reason, Limit limit)
    : which_(which), path_(std::move(path)), reason_(std::move(reason)), message_(errorDescription().toUtf8()),
      limit_(limit)
{
}

ReadError ReadError::noAccess(QString path)
{
    return ReadError(Case::noAccess, std::move(path), {});
}

ReadError ReadError::unreadable(QString path, QString reason)
{
    return ReadError(Case::unreadable, std::move(path), std::move(reason));
}

ReadError ReadError::outOfTime(QString path, QString reason)
{
    return ReadError(Case::unreadable, std::move(path), std::move(reason), Limit::time);
}

ReadError ReadError::overMemory(QString path, QString reason)
{
    return ReadError(Case::unreadable, std::move(path), std::move(reason), Limit::memory);
}

QString ReadError::errorDescription() const
{
    if (which_ == Case::noAccess)
        return AccessRefusal::message(path_);
    return QStringLiteral("Couldn't read ") + path_ + QStringLiteral(": ") + reason_;
}

bool ReadError::denied(const PlatformError& error)
{
    // The domain matters because numbers overlap: code 1 is EPERM in posix but
    // QFileDevice::ReadError in qtFile.
    return error.domain == PlatformError::Domain::posix && (error.code == EPERM || error.code == EACCES);
}

ReadError ReadError::wrap(const PlatformError& error, const QString& path)
{
    // A qtFile error yields noAccess only through its errno: with EACCES underneath it does, with
    // none it becomes unreadable.
    if (denied(error) || (error.underlying && denied(*error.underlying)))
        return noAccess(path);
    return unreadable(path, error.description);
}

// Already sorted: its own path and limit survive, and the path given here is ignored.
ReadError ReadError::wrap(const ReadError& error, const QString&)
{
    return error;
}

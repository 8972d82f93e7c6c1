/*
 * Turns a failed read into a value that tests can inspect, and shuts a folder for one scope.
 * Exceptions other than ReadError pass through readErrorOf to the caller.
 */
#include "ReadFailure.h"

#include <QFile>

#include <gtest/gtest.h>

ReadError readErrorOf(const std::function<void()>& read)
{
    try {
        read();
    } catch (const ReadError& error) {
        return error;
    }
    ADD_FAILURE() << "no ReadError was thrown";
    return ReadError::unreadable(QString(), QString());
}

LockedFolder::LockedFolder(QString path) : path_(std::move(path))
{
    QFile::setPermissions(path_, {});
}

LockedFolder::~LockedFolder()
{
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

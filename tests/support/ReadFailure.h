#pragma once
// Helpers for tests of failed reads: the ReadError a read throws, and a folder the test may not enter.

#include "sources/ReadError.h"

#include <QString>

#include <functional>

// The ReadError that read throws; a test failure (and an empty unreadable error) when it throws none.
ReadError readErrorOf(const std::function<void()>& read);

// A folder of mode 000 for the lifetime of the object; its owner's rights come back afterwards, so that
// the temporary folder holding it can be removed. Root enters such a folder anyway: tests that rely on
// it skip themselves when geteuid() is 0.
class LockedFolder {
public:
    explicit LockedFolder(QString path);
    ~LockedFolder();
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

private:
    QString path_;
};

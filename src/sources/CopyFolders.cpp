#include "sources/CopyFolders.h"

#include "platform/FileSystem.h"

#include <QSet>

#include <mutex>

namespace {
std::mutex lock;
QSet<QString> live;
// How often removeAll() goes over a folder that a reader was still writing into.
constexpr int removalPasses = 20;
} // namespace

int CopyFolders::make(const QString& path)
{
    // Made under the lock, so that no folder appears behind removeAll()'s back.
    const std::lock_guard guard(lock);
    const int error = FileSystem::makePrivateFolder(path);
    if (error == 0)
        live.insert(path);
    return error;
}

void CopyFolders::discard(const QString& path)
{
    // Removed before it is forgotten: removeAll() in between removes it once more, which is harmless.
    FileSystem::removeTree(path);
    const std::lock_guard guard(lock);
    live.remove(path);
}

void CopyFolders::removeAll()
{
    // Never unlocked: the process ends right after this, and no reader may make a folder meanwhile.
    lock.lock();
    for (const QString& path : std::as_const(live))
        for (int pass = 0; pass < removalPasses && FileSystem::mayExist(path); ++pass)
            FileSystem::removeTree(path);
}

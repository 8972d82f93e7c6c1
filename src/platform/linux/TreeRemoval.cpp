// Tree removal by open folders: each folder is opened relative to its parent's descriptor with
// O_NOFOLLOW|O_DIRECTORY and its entries are removed relative to it, so a folder swapped for a
// symbolic link mid-walk is unlinked as a link and never entered.
#include "platform/FileSystem.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Deeper trees than this are left (partly) in place rather than holding a descriptor per level.
constexpr int maxDepth = 64;
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

thread_local std::function<void(const QString&)> beforeDescend;

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

void removeEntry(int parent, const QByteArray& name, const QString& path, int depth);

void removeContents(FileDescriptor folder, const QString& path, int depth)
{
    std::unique_ptr<DIR, DirCloser> stream(::fdopendir(folder.get()));
    if (!stream)
        return;
    folder.release();
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(stream.get())) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    const int fd = ::dirfd(stream.get());
    for (const QByteArray& name : names)
        removeEntry(fd, name, path + u'/' + QFile::decodeName(name), depth);
}

void removeEntry(int parent, const QByteArray& name, const QString& path, int depth)
{
    if (::unlinkat(parent, name.constData(), 0) == 0 || (errno != EISDIR && errno != EPERM))
        return;
    if (depth >= maxDepth)
        return;
    if (beforeDescend)
        beforeDescend(path);
    FileDescriptor folder(::openat(parent, name.constData(), folderFlags));
    if (!folder.isOpen()) {
        // No longer a folder (a link or file took its place): remove that entry itself.
        if (errno == ELOOP || errno == ENOTDIR)
            ::unlinkat(parent, name.constData(), 0);
        return;
    }
    removeContents(std::move(folder), path, depth + 1);
    ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
}

} // namespace

void FileSystem::removeTree(const QString& path)
{
    const QByteArray full = QFile::encodeName(path);
    const qsizetype slash = full.lastIndexOf('/');
    const QByteArray parentName = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : full.left(slash);
    const QByteArray name = slash < 0 ? full : full.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..")
        return;
    // The parent is the caller's choice (the temporary folder): it is the one path that is followed.
    const FileDescriptor parent(::open(parentName.constData(), folderFlags & ~O_NOFOLLOW));
    if (!parent.isOpen())
        return;
    struct stat info {};
    if (::fstatat(parent.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_uid != ::geteuid())
        return;
    if (!S_ISDIR(info.st_mode)) {
        ::unlinkat(parent.get(), name.constData(), 0);
        return;
    }
    if (beforeDescend)
        beforeDescend(path);
    FileDescriptor folder(::openat(parent.get(), name.constData(), folderFlags));
    // What was opened is what counts: it must still be a folder of this user.
    if (!folder.isOpen() || ::fstat(folder.get(), &info) != 0 || info.st_uid != ::geteuid())
        return;
    removeContents(std::move(folder), path, 1);
    ::unlinkat(parent.get(), name.constData(), AT_REMOVEDIR);
}

void FileSystem::setBeforeDescendHook(std::function<void(const QString&)> hook)
{
    beforeDescend = std::move(hook);
}

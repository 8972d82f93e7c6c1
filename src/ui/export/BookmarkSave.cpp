#include "ui/export/BookmarkSave.h"

#include "ui/export/SaveDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QLatin1StringView folderKey{"export.folder"};

// Writes aside and moves into place, so an existing file is either replaced whole or left as it was.
// Returns the reason on failure.
std::optional<QString> writeAtomically(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(data) != data.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace

QString BookmarkSave::startFolder(const Defaults& defaults)
{
    // Never the process's working folder: the last export's folder while it exists, else Documents, else
    // the home folder. Documents is named whether or not it exists (a home without one, or one the user's
    // folder settings name but that was never made); the dialog would open a missing folder in the
    // working folder.
    if (const std::optional<QString> last = defaults.string(folderKey); last && QFileInfo(*last).isDir())
        return *last;
    if (const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        !documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

bool BookmarkSave::save(BookmarkExport format, const QList<BookmarkNode>& tree, const QList<Bookmark>& flat,
                        const QString& name, Defaults& defaults)
{
    const SaveDialogs dialogs = SaveDialogs::current();
    const std::optional<QString> path = dialogs.choosePath(SavePrompt{name, format.type(), startFolder(defaults)});
    if (!path || path->isEmpty())
        return false;
    if (const std::optional<QString> reason = writeAtomically(*path, format.render(tree, flat).toUtf8())) {
        dialogs.showWriteError(*path, *reason);
        return false;
    }
    defaults.setString(folderKey, QFileInfo(*path).absolutePath());
    return true;
}

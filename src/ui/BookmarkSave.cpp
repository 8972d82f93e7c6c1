#include "ui/BookmarkSave.h"

#include "ui/SaveDialogs.h"

#include <QSaveFile>

namespace {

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

bool BookmarkSave::save(BookmarkExport format, const QList<BookmarkNode>& tree, const QList<Bookmark>& flat,
                        const QString& name)
{
    const SaveDialogs dialogs = SaveDialogs::current();
    const std::optional<QString> path = dialogs.choosePath(SavePrompt{name, format.type()});
    if (!path || path->isEmpty())
        return false;
    if (const std::optional<QString> reason = writeAtomically(*path, format.render(tree, flat).toUtf8())) {
        dialogs.showWriteError(*path, *reason);
        return false;
    }
    return true;
}

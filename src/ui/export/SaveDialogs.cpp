/*
 * Provides the save dialog and the error box as a pair of replaceable functions. Callers take the
 * pair from current(), which returns the override held in one static slot or else the standard
 * pair. ScopedSaveDialogs fills that slot and puts back what it held before, so nested overrides
 * must end in reverse order of their creation.
 */
#include "ui/export/SaveDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QTimer>

namespace {

std::optional<SaveDialogs>& installed()
{
    static std::optional<SaveDialogs> dialogs;
    return dialogs;
}

// Brings a modal window to the front once its event loop runs, so that a save started from a
// background window or the tray is not hidden behind other applications.
void bringForwardWhenShown(QWidget& window)
{
    // The timer fires inside the event loop that exec() starts. With the window as its context it
    // is dropped if the window goes first, so the captured reference stays valid.
    QTimer::singleShot(0, &window, [&window] {
        window.raise();
        window.activateWindow();
    });
}

std::optional<QString> runFileDialog(const SavePrompt& prompt)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setMimeTypeFilters({prompt.mimeType});
    const QString suffix = QMimeDatabase().mimeTypeForName(prompt.mimeType).preferredSuffix();
    dialog.setDefaultSuffix(suffix);
    if (!prompt.folder.isEmpty())
        dialog.setDirectory(prompt.folder);
    // With the suffix "html", the name "Bookmarks" is offered as "Bookmarks.html"; a type without
    // a known suffix leaves the name as it is.
    dialog.selectFile(suffix.isEmpty() ? prompt.suggestedName : prompt.suggestedName + u'.' + suffix);
    bringForwardWhenShown(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty())
        return std::nullopt;
    return files.first();
}

void runErrorBox(const QString& path, const QString& reason)
{
    QMessageBox box(QMessageBox::Critical, QString(),
                    QObject::tr("The file \u201C%1\u201D couldn\u2019t be saved.").arg(QFileInfo(path).fileName()),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.setInformativeText(reason);
    bringForwardWhenShown(box);
    box.exec();
}

} // namespace

SaveDialogs SaveDialogs::standard()
{
    return SaveDialogs{runFileDialog, runErrorBox};
}

SaveDialogs SaveDialogs::current()
{
    return installed().value_or(standard());
}

ScopedSaveDialogs::ScopedSaveDialogs(SaveDialogs dialogs) : m_previous(installed())
{
    installed() = std::move(dialogs);
}

ScopedSaveDialogs::~ScopedSaveDialogs()
{
    // If nothing was installed before, this empties the slot and current() falls back to
    // standard().
    installed() = std::move(m_previous);
}

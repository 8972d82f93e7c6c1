#pragma once
// The two modal steps of saving a file: choosing where it goes, and telling the user why it could not
// be written. A test installs its own answers with ScopedSaveDialogs, so no modal window opens.

#include <QString>

#include <functional>
#include <optional>

// What the save dialog is asked to offer.
struct SavePrompt {
    QString suggestedName; // without extension; the dialog adds the file type's own
    QString mimeType;      // the one file type offered
    QString folder;        // where the dialog opens; empty: the dialog's own choice
};

struct SaveDialogs {
    // The chosen path, or nothing when the user cancelled.
    std::function<std::optional<QString>(const SavePrompt&)> choosePath;
    // Shown once after a failed write; returns when the user has closed it.
    std::function<void(const QString& path, const QString& reason)> showWriteError;

    // The application's own: a file dialog and a message box, both modal.
    static SaveDialogs standard();
    // The override installed last, else standard().
    static SaveDialogs current();
};

// Puts other answers in place for its lifetime (GUI thread only), then restores the previous ones.
class ScopedSaveDialogs {
public:
    explicit ScopedSaveDialogs(SaveDialogs dialogs);
    ~ScopedSaveDialogs();
    ScopedSaveDialogs(const ScopedSaveDialogs&) = delete;
    ScopedSaveDialogs& operator=(const ScopedSaveDialogs&) = delete;

private:
    std::optional<SaveDialogs> m_previous;
};

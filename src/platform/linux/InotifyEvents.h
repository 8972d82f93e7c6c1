#pragma once
// The file-event stream on Linux: inotify watches on the folders, their subfolders and, for a
// folder that does not exist yet, on its nearest existing ancestor.

#include "platform/FileDescriptor.h"
#include "platform/FileEvents.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

class InotifyEvents final : public FileEvents {
    Q_OBJECT

public:
    InotifyEvents(const QStringList& folders, std::chrono::milliseconds latency);
    ~InotifyEvents() override;

    QString failure() const override { return failure_; }

private:
    // What a watched folder is to us; one inode can stand for several (a symbolic link, say).
    struct Folder {
        enum class Kind { root, subfolder, ancestor };
        QString path;
        Kind kind;
        bool operator==(const Folder&) const = default;
    };

    void readEvents();
    // Brings the watches in line with what exists now; announces folders that were not watched before.
    void resync(bool announce);
    void reportContents(const QString& folder);
    void report(const QString& path);
    void flush();

    QStringList roots_;
    int startError_ = 0; // errno of the stream's creation; set before anything else can change errno
    FileDescriptor fd_;
    // Declared after the descriptor so that it goes first.
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer timer_;
    QHash<int, QList<Folder>> watches_;
    QStringList pending_;
    QSet<QString> pendingSet_;
    QString failure_;
};

#pragma once
// A library over stand-in readers whose profiles the test describes as plain values (their bookmarks,
// history, a failing part, Safari's refused access), with settings in a temporary file, no watcher and
// a fixed clock. Change the profiles and reload to see the library publish them.

#include "library/Defaults.h"
#include "library/Library.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QWaitCondition>

#include <memory>
#include <optional>
#include <string>

struct StubProfile {
    Source source;
    QList<BookmarkNode> bookmarks;
    QList<HistoryItem> history;
    // A message of an unreadable history file.
    std::optional<QString> historyProblem;
    // Safari only: the system refuses access to its files, which lie in refusedFolder.
    bool refused = false;
    QString refusedFolder = QStringLiteral("/home/someone/Library/Safari");
};

class WindowLibrary {
public:
    explicit WindowLibrary(QList<StubProfile> profiles = {});
    ~WindowLibrary();

    Library& library() { return *library_; }
    // A second handle on the library's settings file.
    Defaults defaults() const;
    // Starts the library and waits for the first load.
    bool start();
    // Replaces the profiles, reloads everything and waits for it.
    bool reload(QList<StubProfile> profiles);
    // Waits until the library has published past generation and is idle.
    bool loadedAfter(qint64 generation);
    // While held, every read waits: a load started meanwhile is still running when the call returns.
    void holdReads(bool held);

    static Source chrome(const QString& profile, const QString& name);
    static HistoryItem visit(const Source& source, int row, const QString& url, const QString& title = {});
    // count visits of the source to pages of host.
    static QList<HistoryItem> visits(const Source& source, int count, const QString& host);
    static BookmarkNode link(const Source& source, const QString& id, const QString& title, const QString& url);
    static BookmarkNode folder(const Source& source, const QString& id, const QString& title,
                               QList<BookmarkNode> children);

private:
    struct Shared {
        QMutex mutex;
        QWaitCondition released;
        bool held = false;
        QList<StubProfile> profiles;
        std::optional<StubProfile> find(const Source& source);
    };

    QTemporaryDir dir_;
    QThreadPool pool_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::unique_ptr<Library> library_;
};

// The two Chrome profiles most window tests use.
inline const Source workProfile = WindowLibrary::chrome(QStringLiteral("Profile 1"), QStringLiteral("Work"));
inline const Source homeProfile = WindowLibrary::chrome(QStringLiteral("Default"), QStringLiteral("Home"));

// A text as gtest prints and compares it.
inline std::string text(const QString& value)
{
    return value.toStdString();
}

#pragma once
// Tells its owner which sources' files changed on disk: one file-event stream over the browsers'
// data folders, each changed file mapped to the id of the source it belongs to.

#include "platform/FileEvents.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Lives on the GUI thread: created, fed and destroyed there. It does not know which sources exist
// or are enabled; it reports every id the path rules give.
class BrowserWatcher : public QObject {
    Q_OBJECT

public:
    using OnChange = std::function<void(const QSet<QString>& sourceIDs)>;

    // How long the stream gathers the events of a burst before it delivers them.
    static constexpr std::chrono::milliseconds defaultLatency{2000};

    // Starts watching at once; onChange receives non-empty sets of source ids only.
    explicit BrowserWatcher(OnChange onChange, std::chrono::milliseconds latency = defaultLatency,
                            QObject* parent = nullptr);
    // Watches through the given stream instead (none: stays silent).
    BrowserWatcher(OnChange onChange, std::unique_ptr<FileEvents> stream, QObject* parent = nullptr);
    ~BrowserWatcher() override;

    // Why changes go unseen (the system gave no event stream, or not every watch); empty while watching.
    QString failure() const { return stream_ ? stream_->failure() : QString(); }

    // Safari's folder, Safari's profiles folder, then the Chromium data roots.
    static QStringList watchedFolders();
    // The id of the source a file belongs to, or none.
    static std::optional<QString> sourceID(const QString& path);

private:
    void handle(const QStringList& paths);

    std::unique_ptr<FileEvents> stream_;
    OnChange onChange_;
    // Last stamp of every relevant file seen in an event; only grows.
    QHash<QString, QString> stamps_;
};

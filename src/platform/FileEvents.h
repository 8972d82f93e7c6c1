#pragma once
// A stream of file-system events over a few folders: the files that changed during a burst are
// gathered for a latency and handed over as one batch of paths on the thread that created the stream.

#include <QObject>
#include <QStringList>

#include <chrono>
#include <memory>

// Each folder is watched whether or not it exists yet; when it appears later its creation is
// reported and it is watched from then on. Events are reported for the entries directly inside a
// folder and for the entries of its subfolders (one level down), e.g. a data root's profile folders.
class FileEvents : public QObject {
    Q_OBJECT

public:
    ~FileEvents() override;

    // The stream of this system, started at once. A stream that the system refuses stays silent and
    // says why in failure().
    static std::unique_ptr<FileEvents> create(const QStringList& folders, std::chrono::milliseconds latency);

    // Why the stream does not run, or does not see every folder (the system's limit of watches was
    // reached); empty while it runs as asked.
    virtual QString failure() const { return {}; }

Q_SIGNALS:
    // The paths changed since the last batch, each once, in the order they were first seen.
    void changed(const QStringList& paths);

protected:
    FileEvents() = default;
};

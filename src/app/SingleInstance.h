#pragma once
// One windowed Pellory per user. The first start listens on a local socket that only this user can
// reach; a later start connects, hands over and ends, and the running one is told that the user opened
// the program again.

#include <QLocalServer>
#include <QObject>
#include <QString>

class SingleInstance : public QObject {
    Q_OBJECT

public:
    // The socket in this user's runtime folder (private to the user), or a name of its own in tests.
    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another instance took the hand-over (this one should end); false when this one now
    // listens as the running instance. Call once, with an application object present.
    bool handOver();

    static QString defaultName();

Q_SIGNALS:
    // A later start asked the running one to come forward.
    void reopenRequested();

private:
    void accept();

    QString name_;
    QLocalServer server_;
};

#include "app/SingleInstance.h"

#include <QLocalSocket>
#include <QStandardPaths>

namespace {
const QByteArray reopenMessage = QByteArrayLiteral("reopen\n");
constexpr int handOverTimeout = 3000;
} // namespace

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), name_(std::move(name))
{
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultName()
{
    // The runtime folder is the user's own (mode 0700); Qt falls back to a private one of its making.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/pellory.instance");
}

bool SingleInstance::handOver()
{
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (socket.waitForConnected(handOverTimeout)) {
        socket.write(reopenMessage);
        // The running instance closes the connection once it has read the request.
        if (socket.waitForBytesWritten(handOverTimeout)) {
            socket.waitForDisconnected(handOverTimeout);
            return true;
        }
    }
    // Nobody answers: a socket left by a process that ended goes, and this one becomes the instance.
    QLocalServer::removeServer(name_);
    if (server_.listen(name_))
        return false;
    // Listening failed (a start at the same moment won the race): try that one once more.
    QLocalSocket again;
    again.connectToServer(name_);
    if (again.waitForConnected(handOverTimeout)) {
        again.write(reopenMessage);
        again.waitForBytesWritten(handOverTimeout);
        return true;
    }
    return false;
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine();
            socket->disconnectFromServer();
            if (line == reopenMessage)
                Q_EMIT reopenRequested();
        });
    }
}

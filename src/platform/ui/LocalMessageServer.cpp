#include "platform/ui/LocalMessageServer.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>

namespace platform {

namespace {

// A request longer than this is no request of ours.
constexpr qint64 kLineLimit = 4096;

bool Connect(QLocalSocket& socket, const std::string& path, int timeoutMs) {
    socket.connectToServer(QString::fromStdString(path));
    return socket.waitForConnected(timeoutMs);
}

bool SendLine(QLocalSocket& socket, const std::string& line, const QDeadlineTimer& deadline) {
    const QByteArray bytes = QByteArray::fromStdString(line) + '\n';
    if (socket.write(bytes) != bytes.size()) {
        return false;
    }
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() ||
            !socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
            return false;
        }
    }
    return true;
}

} // namespace

LocalMessageServer::LocalMessageServer(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)), m_server(new QLocalServer(this)) {
    connect(m_server, &QLocalServer::newConnection, this, &LocalMessageServer::OnNewConnection);
}

LocalMessageServer::~LocalMessageServer() {
    Close();
}

bool LocalMessageServer::Listen(const std::string& path, std::string& error) {
    Close();
    const QString name = QString::fromStdString(path);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // The caller holds the instance lock, so a socket file here belongs to no living server.
    QLocalServer::removeServer(name);
    if (!m_server->listen(name)) {
        error = m_server->errorString().toStdString();
        return false;
    }
    return true;
}

void LocalMessageServer::Close() {
    if (m_server->isListening()) {
        m_server->close();
    }
}

bool LocalMessageServer::IsListening() const {
    return m_server->isListening();
}

void LocalMessageServer::OnNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        if (socket->bytesAvailable() > 0) {
            OnReadyRead(socket);
        }
    }
}

void LocalMessageServer::OnReadyRead(QLocalSocket* socket) {
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine(kLineLimit).trimmed();
        const std::string answer = m_handler ? m_handler(line.toStdString()) : std::string();
        if (!answer.empty()) {
            socket->write(QByteArray::fromStdString(answer) + '\n');
            socket->flush();
        }
    }
    if (!socket->canReadLine() && socket->bytesAvailable() > kLineLimit) {
        socket->abort();
    }
}

std::optional<std::string> LocalRequest(const std::string& path, const std::string& request,
                                        int timeoutMs) {
    QLocalSocket socket;
    if (!Connect(socket, path, timeoutMs)) {
        return std::nullopt;
    }
    const QDeadlineTimer deadline(timeoutMs);
    if (!SendLine(socket, request, deadline)) {
        return std::nullopt;
    }
    while (!socket.canReadLine()) {
        if (socket.bytesAvailable() > kLineLimit || deadline.hasExpired() ||
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            return std::nullopt;
        }
    }
    return socket.readLine(kLineLimit).trimmed().toStdString();
}

bool LocalSend(const std::string& path, const std::string& request, int timeoutMs) {
    QLocalSocket socket;
    if (!Connect(socket, path, timeoutMs)) {
        return false;
    }
    const bool sent = SendLine(socket, request, QDeadlineTimer(timeoutMs));
    socket.disconnectFromServer();
    return sent;
}

} // namespace platform

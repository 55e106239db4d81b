#pragma once
// Text requests between processes of one user over a local socket, standing in for the window
// messages one program sends another's windows. A request and its answer are one line each. The
// server answers on the thread of the event loop it lives in.

#include <QObject>

#include <functional>
#include <optional>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace platform {

class LocalMessageServer : public QObject {
    Q_OBJECT
public:
    // The answer to one request line; empty: no answer.
    using Handler = std::function<std::string(const std::string& request)>;

    explicit LocalMessageServer(Handler handler, QObject* parent = nullptr);
    ~LocalMessageServer() override;

    // Listens at path (a socket file left by a process that is gone is removed first). False,
    // with the reason in error, when the socket cannot be made.
    [[nodiscard]] bool Listen(const std::string& path, std::string& error);
    void Close();
    [[nodiscard]] bool IsListening() const;

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);

    Handler m_handler;
    QLocalServer* m_server = nullptr;
};

// Sends one request line and waits for the answer line: at most timeoutMs to connect and
// timeoutMs more for the answer. Nothing when there is no server, it does not answer in time, or
// the answer is not one line.
[[nodiscard]] std::optional<std::string> LocalRequest(const std::string& path,
                                                      const std::string& request, int timeoutMs);
// Sends one request line without waiting for an answer; false when it could not be delivered
// within timeoutMs.
[[nodiscard]] bool LocalSend(const std::string& path, const std::string& request, int timeoutMs);

} // namespace platform

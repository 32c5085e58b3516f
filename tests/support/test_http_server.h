#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

// What the test server does with one connection once it has read its request.
struct ScriptedExchange {
    enum class Kind { Reply, Raw, Reset, CloseWithoutReply, Stall, Drip };

    Kind kind = Kind::Reply;
    int status = 200;
    QByteArray reason; // empty = the usual phrase for the status
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray raw;  // Raw, Drip: the whole answer; Stall: bytes sent before going quiet
    int delayMs = 0; // pause between reading the request and answering
    int dripIntervalMs = 0;

    // A complete answer with Content-Length and "Connection: close".
    static ScriptedExchange reply(int status, const QByteArray& body = {},
                                  const QList<std::pair<QByteArray, QByteArray>>& headers = {});
    static ScriptedExchange redirect(const QByteArray& location, int status = 302,
                                     const QByteArray& body = {});
    // Bytes sent exactly as given, then the connection is closed.
    static ScriptedExchange rawAnswer(const QByteArray& bytes);
    // The connection is torn down with a TCP reset (SO_LINGER {1, 0}).
    static ScriptedExchange reset();
    // The connection is closed gracefully without a byte of answer.
    static ScriptedExchange closeWithoutReply();
    // Sends sentFirst (maybe nothing) and then nothing more; the connection
    // stays open until the client gives up or the server stops.
    static ScriptedExchange stall(const QByteArray& sentFirst = {});
    // Sends the answer one byte every intervalMs, then closes the connection:
    // never quiet long enough for a stall rule. Holds the server meanwhile.
    static ScriptedExchange drip(const QByteArray& bytes, int intervalMs);

    ScriptedExchange& afterDelay(int milliseconds) {
        delayMs = milliseconds;
        return *this;
    }
};

// An HTTP server for tests on 127.0.0.1 and a port of the system's choosing,
// running in its own thread. Each connection carries one request; the server
// records its bytes and answers with the next scripted exchange, in order.
// When the script has run out it answers with the fallback (404 unless set).
class TestHttpServer {
public:
    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    bool isListening() const { return listenFd_ >= 0; }
    quint16 port() const { return port_; }
    QString hostAndPort() const; // "127.0.0.1:<port>", a host value for the clients

    void enqueue(const ScriptedExchange& exchange);
    void enqueue(std::initializer_list<ScriptedExchange> exchanges);
    void setFallback(const ScriptedExchange& exchange);

    // Every request received, byte for byte, in order of arrival.
    QByteArrayList requests() const;
    // The requests received so far, forgotten: a test that looks only at what
    // follows (for example after the window's start) takes them first.
    QByteArrayList takeRequests();
    int requestCount() const;
    int connectionCount() const { return connections_; }
    int unusedExchanges() const;

private:
    void serve();
    void handleConnection(int fd);
    QByteArray readRequest(int fd);
    ScriptedExchange nextExchange();
    bool pause(int milliseconds); // false when the server is stopping

    int listenFd_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::deque<ScriptedExchange> script_;
    ScriptedExchange fallback_;
    QByteArrayList requests_;
    std::vector<int> stalledFds_; // serving thread only
    std::thread thread_;
};

} // namespace testing_support

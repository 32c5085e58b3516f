/*
 * Runs a loopback HTTP server on one background thread that serves connections one at a time:
 * serve accepts, and handleConnection reads one request, records it, takes the next scripted
 * exchange (or the fallback once the script is empty) and acts it out. The test thread enqueues
 * exchanges and reads recorded requests under the mutex shared with the serving thread. The waits
 * for a connection, for request bytes and during a pause are cut into short slices that check
 * stopping_, so the destructor's join can end them.
 */
#include "tests/support/test_http_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace testing_support {

namespace {

// Polls of the listening and client sockets time out after this many milliseconds, so stopping_ is
// checked between them.
constexpr int kSliceMs = 20;
// A client that never finishes its request frees the server after this long; its partial bytes are
// still recorded.
constexpr int kRequestReadLimitMs = 10000;

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Stops quietly on the first error or zero return; MSG_NOSIGNAL keeps a vanished client from
// raising SIGPIPE in the test process.
void sendAll(int fd, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += n;
    }
}

// Shutting down the write side first sends FIN, so the client sees a normal end of stream after
// the last byte.
void closeGracefully(int fd) {
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

// Linger on with a zero timeout makes close drop unsent data and send a TCP RST instead of FIN.
void closeWithReset(int fd) {
    const linger abortive{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    ::close(fd);
}

// Bytes of the body the request announces; 0 without Content-Length.
qsizetype announcedBodyLength(const QByteArray& head) {
    // Header names are matched case-insensitively; splitting on newline leaves a trailing carriage
    // return that trimmed removes. A value that is not a number yields 0.
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            return line.mid(colon + 1).trimmed().toLongLong();
    }
    return 0;
}

QByteArray formatReply(const ScriptedExchange& exchange) {
    QByteArray bytes =
        "HTTP/1.1 " + QByteArray::number(exchange.status) + ' ' +
        (exchange.reason.isEmpty() ? reasonPhrase(exchange.status) : exchange.reason) + "\r\n";
    for (const auto& [name, value] : exchange.headers)
        bytes += name + ": " + value + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(exchange.body.size()) + "\r\n";
    bytes += "Connection: close\r\n\r\n";
    return bytes + exchange.body;
}

} // namespace

ScriptedExchange ScriptedExchange::reply(int status, const QByteArray& body,
                                         const QList<std::pair<QByteArray, QByteArray>>& headers) {
    ScriptedExchange exchange;
    exchange.status = status;
    exchange.body = body;
    exchange.headers = headers;
    return exchange;
}

ScriptedExchange ScriptedExchange::redirect(const QByteArray& location, int status,
                                            const QByteArray& body) {
    return reply(status, body, {{"Location", location}});
}

ScriptedExchange ScriptedExchange::rawAnswer(const QByteArray& bytes) {
    ScriptedExchange exchange;
    exchange.kind = Kind::Raw;
    exchange.raw = bytes;
    return exchange;
}

ScriptedExchange ScriptedExchange::reset() {
    ScriptedExchange exchange;
    exchange.kind = Kind::Reset;
    return exchange;
}

ScriptedExchange ScriptedExchange::closeWithoutReply() {
    ScriptedExchange exchange;
    exchange.kind = Kind::CloseWithoutReply;
    return exchange;
}

ScriptedExchange ScriptedExchange::stall(const QByteArray& sentFirst) {
    ScriptedExchange exchange;
    exchange.kind = Kind::Stall;
    exchange.raw = sentFirst;
    return exchange;
}

ScriptedExchange ScriptedExchange::drip(const QByteArray& bytes, int intervalMs) {
    ScriptedExchange exchange;
    exchange.kind = Kind::Drip;
    exchange.raw = bytes;
    exchange.dripIntervalMs = intervalMs;
    return exchange;
}

// On any socket failure the constructor returns early with listenFd_ still -1 and no thread
// started, which isListening reports.
TestHttpServer::TestHttpServer() : fallback_(ScriptedExchange::reply(404)) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return;
    }
    listenFd_ = fd;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

TestHttpServer::~TestHttpServer() {
    // Set before join so the serving thread's sliced waits see it at their next check and the loop
    // ends.
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
    if (listenFd_ >= 0)
        ::close(listenFd_);
}

QString TestHttpServer::hostAndPort() const {
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

void TestHttpServer::enqueue(const ScriptedExchange& exchange) {
    std::lock_guard lock(mutex_);
    script_.push_back(exchange);
}

void TestHttpServer::enqueue(std::initializer_list<ScriptedExchange> exchanges) {
    std::lock_guard lock(mutex_);
    script_.insert(script_.end(), exchanges.begin(), exchanges.end());
}

void TestHttpServer::setFallback(const ScriptedExchange& exchange) {
    std::lock_guard lock(mutex_);
    fallback_ = exchange;
}

QByteArrayList TestHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

QByteArrayList TestHttpServer::takeRequests() {
    std::lock_guard lock(mutex_);
    return std::exchange(requests_, {});
}

int TestHttpServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

int TestHttpServer::unusedExchanges() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(script_.size());
}

void TestHttpServer::serve() {
    while (!stopping_) {
        pollfd listening{listenFd_, POLLIN, 0};
        if (::poll(&listening, 1, kSliceMs) <= 0 || !(listening.revents & POLLIN))
            continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++connections_;
        // Handled inline, so a delay or drip holds up every later connection until it finishes.
        handleConnection(fd);
    }
    // Stalled connections are closed only here, when the server stops.
    for (const int fd : stalledFds_)
        ::close(fd);
}

void TestHttpServer::handleConnection(int fd) {
    const QByteArray request = readRequest(fd);
    // An empty request is neither recorded nor given an exchange, so the script is not advanced.
    if (request.isEmpty()) {
        ::close(fd); // the client went away before asking anything
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Recorded before answering, so requestCount already includes a request whose delayed
        // answer is still pending.
        requests_.append(request);
    }
    const ScriptedExchange exchange = nextExchange();
    // Stopping during the delay closes without answering; the exchange is already taken from the
    // script.
    if (!pause(exchange.delayMs)) {
        ::close(fd);
        return;
    }
    switch (exchange.kind) {
    case ScriptedExchange::Kind::Reply:
        sendAll(fd, formatReply(exchange));
        closeGracefully(fd);
        break;
    case ScriptedExchange::Kind::Raw:
        sendAll(fd, exchange.raw);
        closeGracefully(fd);
        break;
    case ScriptedExchange::Kind::Reset:
        closeWithReset(fd);
        break;
    case ScriptedExchange::Kind::CloseWithoutReply:
        closeGracefully(fd);
        break;
    case ScriptedExchange::Kind::Stall:
        sendAll(fd, exchange.raw);
        stalledFds_.push_back(fd);
        break;
    case ScriptedExchange::Kind::Drip:
        for (const char byte : exchange.raw) {
            // One byte per send; a failed send or a stop during the interval ends the drip early,
            // and the connection is closed either way.
            if (::send(fd, &byte, 1, MSG_NOSIGNAL) != 1 || !pause(exchange.dripIntervalMs))
                break;
        }
        closeGracefully(fd);
        break;
    }
}

QByteArray TestHttpServer::readRequest(int fd) {
    QByteArray bytes;
    qsizetype expectedSize = -1; // known once the head is complete
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestReadLimitMs);
    while (!stopping_ && std::chrono::steady_clock::now() < deadline) {
        if (expectedSize < 0) {
            // Example: a head "POST / HTTP/1.1" CRLF "Content-Length: 5" puts the blank line at
            // index 34, so expectedSize is 34 + 4 + 5 = 43.
            const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
            if (headEnd >= 0)
                expectedSize = headEnd + 4 + announcedBodyLength(bytes.left(headEnd));
        }
        // Checked before polling, so a request already complete, even one with no body, returns
        // without waiting another slice.
        if (expectedSize >= 0 && bytes.size() >= expectedSize)
            break;
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, kSliceMs) <= 0)
            continue;
        char buffer[16384];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // Zero means the client closed its side; the bytes so far are returned as the request.
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

ScriptedExchange TestHttpServer::nextExchange() {
    std::lock_guard lock(mutex_);
    // The fallback is copied, not consumed, so it answers every connection after the script runs
    // out.
    if (script_.empty())
        return fallback_;
    ScriptedExchange exchange = script_.front();
    script_.pop_front();
    return exchange;
}

// Sleeps in 5 ms steps checking stopping_; a zero or negative duration skips the loop and only
// reports whether the server is stopping.
bool TestHttpServer::pause(int milliseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until) {
        if (stopping_)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !stopping_;
}

} // namespace testing_support

/*
 * Implements the rawhttp client. Connection opens a blocking TCP socket to the loopback address
 * with send and receive time limits. send writes all bytes, and readAnswer parses one response
 * from buffer_, which fill tops up one recv at a time. Bytes read past one answer stay in buffer_,
 * so answers to several requests can be read in turn on one connection. exchange wraps a whole
 * request on a connection of its own.
 */
#include "raw_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace rawhttp {

namespace {

// Each byte goes through unsigned char, because std::tolower is undefined for negative char
// values.
std::string lowered(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

} // namespace

// Starts after the first CRLF, so the status line is never matched. Each line's start is compared
// case-insensitively with "name:". For example, the line "Content-Length:  12" asked for as
// "content-length" gives "12" once the spaces are skipped. head has no final CRLF, so the last
// line runs to npos and ends the loop.
std::string Answer::header(std::string_view name) const {
    const std::string wanted = lowered(name) + ":";
    std::size_t start = head.find("\r\n");
    while (start != std::string::npos) {
        start += 2;
        const std::size_t end = head.find("\r\n", start);
        const std::string line = head.substr(start, end == std::string::npos ? end : end - start);
        if (lowered(line.substr(0, wanted.size())) == wanted) {
            const std::size_t value = line.find_first_not_of(' ', wanted.size());
            return value == std::string::npos ? std::string() : line.substr(value);
        }
        start = end;
    }
    return {};
}

Connection::Connection(int port, std::chrono::milliseconds timeout) {
    // If the socket cannot be made, fd_ stays negative and ok() is false.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        return;
    }
    timeval limit{};
    // For example, 2500 ms becomes 2 s and 500000 µs.
    limit.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    limit.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    const int on = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed connect closes the socket, leaving ok() false.
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close();
    }
}

Connection::~Connection() {
    close();
}

// The moved-from object gets -1, so its destructor closes nothing.
Connection::Connection(Connection&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), buffer_(std::move(other.buffer_)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        // Releases this object's own socket before taking the other one's.
        close();
        fd_ = std::exchange(other.fd_, -1);
        buffer_ = std::move(other.buffer_);
    }
    return *this;
}

void Connection::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    // Buffered bytes came from the old socket, so they are dropped with it.
    buffer_.clear();
}

bool Connection::send(std::string_view bytes) {
    while (fd_ >= 0 && !bytes.empty()) {
        // MSG_NOSIGNAL makes a write to a closed peer fail with an error instead of raising
        // SIGPIPE, which would end the whole process.
        const auto sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        // Zero or an error, a timeout included, ends sending. A partial write loops on with the
        // bytes left.
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    // An empty request on an open connection counts as sent; any request on a closed one does not.
    return fd_ >= 0;
}

// Appends the bytes of one recv. Returns false on end of stream, on an error, or on the receive
// timeout.
bool Connection::fill() {
    char chunk[65536];
    for (;;) {
        const auto got = ::recv(fd_, chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        buffer_.append(chunk, static_cast<std::size_t>(got));
        return true;
    }
}

Answer Connection::readAnswer(std::size_t keepBodyBytes, bool headRequest) {
    Answer answer;
    if (fd_ < 0) {
        return answer;
    }
    std::size_t headEnd;
    while ((headEnd = buffer_.find("\r\n\r\n")) == std::string::npos) {
        if (!fill()) {
            return answer;
        }
    }
    answer.head = buffer_.substr(0, headEnd);
    buffer_.erase(0, headEnd + 4);
    const auto space = answer.head.find(' ');
    // Reads the number after the first space, so "HTTP/1.1 404 Not Found" gives 404. A head
    // without a space gives 0.
    answer.status = space == std::string::npos ? 0 : std::atoi(answer.head.c_str() + space + 1);

    // Counts every body byte but keeps only the first keepBodyBytes, so large bodies can be
    // measured without being stored.
    const auto keep = [&](std::string_view bytes) {
        answer.bodyBytes += bytes.size();
        if (answer.body.size() < keepBodyBytes) {
            answer.body.append(bytes.substr(0, keepBodyBytes - answer.body.size()));
        }
    };
    // By HTTP rules these answers carry no body, so trying to read one would wait for bytes that
    // never come.
    const bool noBody = headRequest || answer.status == 204 || answer.status == 304 ||
                        (answer.status >= 100 && answer.status < 200);
    if (noBody) {
        answer.complete = true;
        return answer;
    }
    if (lowered(answer.header("Transfer-Encoding")).find("chunked") != std::string::npos) {
        for (;;) {
            std::size_t lineEnd;
            while ((lineEnd = buffer_.find("\r\n")) == std::string::npos) {
                if (!fill()) {
                    return answer;
                }
            }
            // The chunk size is hex, and strtoull stops at the first non-hex character: "1a;x\r\n"
            // gives 26.
            const auto size = std::strtoull(buffer_.c_str(), nullptr, 16);
            buffer_.erase(0, lineEnd + 2);
            // Waits for the chunk data plus the CRLF after it.
            while (buffer_.size() < size + 2) {
                if (!fill()) {
                    return answer;
                }
            }
            keep(std::string_view(buffer_).substr(0, size));
            buffer_.erase(0, size + 2);
            // A zero-size chunk ends the body; the erase above already removed the line end after
            // it.
            if (size == 0) {
                answer.complete = true;
                return answer;
            }
        }
    }
    const std::string length = answer.header("Content-Length");
    // Without a length or chunking, the body runs until fill fails, usually because the server
    // closed the connection.
    if (length.empty()) {
        keep(buffer_);
        buffer_.clear();
        while (fill()) {
            keep(buffer_);
            buffer_.clear();
        }
        answer.complete = true;
        return answer;
    }
    std::uint64_t remaining = std::strtoull(length.c_str(), nullptr, 10);
    for (;;) {
        // Takes no more than remaining, so bytes of a following answer stay in buffer_.
        const auto take =
            static_cast<std::size_t>(std::min<std::uint64_t>(remaining, buffer_.size()));
        keep(std::string_view(buffer_).substr(0, take));
        buffer_.erase(0, take);
        remaining -= take;
        if (remaining == 0) {
            answer.complete = true;
            return answer;
        }
        if (!fill()) {
            return answer;
        }
    }
}

// Polls for the time left before the deadline and drops any data that arrives. recv returning 0
// means the peer closed; an error other than EAGAIN or EINTR, such as a reset, also counts as
// closed. A connection that is already closed here returns true at once.
bool Connection::closedByServerWithin(std::chrono::milliseconds wait) {
    if (fd_ < 0) {
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd watched{fd_, POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return false;
        }
        char chunk[65536];
        const auto got = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
            return true;
        }
    }
}

// If the request cannot be sent, the result is an empty Answer (complete false, status 0). The
// connection closes when the function returns.
Answer exchange(int port, std::string_view request, std::chrono::milliseconds timeout) {
    Connection connection(port, timeout);
    if (!connection.send(request)) {
        return {};
    }
    return connection.readAnswer();
}

} // namespace rawhttp

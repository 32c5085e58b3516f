#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

// A bare HTTP/1.x client over one TCP connection to 127.0.0.1, for requests that no polite
// client sends: dripped, endless, malformed or abandoned ones. Plain C++, no Qt, so that the
// load program can use it too.
namespace rawhttp {

struct Answer {
    bool complete = false; // a whole status line, head and body arrived
    int status = 0;
    std::string head;            // status line and header lines, without the empty line
    std::string body;            // as much of the body as was asked to be kept
    std::uint64_t bodyBytes = 0; // all of the body, kept or not
    std::string header(std::string_view name) const; // first value, or empty
};

class Connection {
public:
    Connection() = default;
    // Connects to 127.0.0.1:port; every later read and write waits at most `timeout`.
    explicit Connection(int port, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    ~Connection();
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool ok() const { return fd_ >= 0; }
    // False once the server stopped taking bytes (closed, reset, or no room within the timeout).
    bool send(std::string_view bytes);
    // One answer; bodies of HEAD requests are not read.
    Answer readAnswer(std::size_t keepBodyBytes = 1 << 20, bool headRequest = false);
    // True when the server ends the connection (end of stream or reset) within `wait`; bytes
    // that arrive meanwhile are dropped.
    bool closedByServerWithin(std::chrono::milliseconds wait);
    void close();

private:
    bool fill();

    int fd_ = -1;
    std::string buffer_;
};

// One request on a connection of its own; the answer, complete or not.
Answer exchange(int port, std::string_view request,
                std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace rawhttp

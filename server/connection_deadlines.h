#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace service {

// Cuts off connections that take too long over one request. The HTTP library's own timeout
// only counts silence, so a client that drips one byte a second would never reach it; this
// counts from the moment a connection opened or finished its last answer. Cutting is a
// shutdown() of the socket, which the library then sees as the client having gone.
class ConnectionDeadlines {
public:
    explicit ConnectionDeadlines(std::chrono::milliseconds requestTime);
    ~ConnectionDeadlines();
    ConnectionDeadlines(const ConnectionDeadlines&) = delete;
    ConnectionDeadlines& operator=(const ConnectionDeadlines&) = delete;

    // The connection's clock starts now; `socket` is its descriptor.
    void opened(const void* connection, int socket);
    // An answer went out: the clock starts again for the next request.
    void answered(const void* connection);
    void closed(const void* connection);

private:
    struct Watched {
        int socket = -1; // our own duplicate, so the number cannot be reused under us
        std::chrono::steady_clock::time_point since;
        bool cut = false;
    };

    void watch();

    const std::chrono::milliseconds requestTime_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::unordered_map<const void*, Watched> connections_;
    std::thread thread_;
};

} // namespace service

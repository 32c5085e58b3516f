/*
 * A watcher thread enforces a time limit on each request by shutting down sockets whose clock has
 * run out. The clock starts in opened() and restarts in answered(). Each check runs every quarter
 * of the request time, held between 50 ms and 1 s. opened() keeps its own duplicate of each
 * socket, which closed() or the destructor closes later. All state is one map and a stop flag
 * under one mutex, and the destructor joins the thread before it closes the duplicates still left.
 */
#include "server/connection_deadlines.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace service {

// thread_ is declared after every other member, so the watcher starts only once the mutex, the map
// and the flag exist.
ConnectionDeadlines::ConnectionDeadlines(std::chrono::milliseconds requestTime)
    : requestTime_(requestTime), thread_([this] { watch(); }) {}

ConnectionDeadlines::~ConnectionDeadlines() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    for (auto& [connection, watched] : connections_) {
        ::close(watched.socket);
    }
}

void ConnectionDeadlines::opened(const void* connection, int socket) {
    // The duplicate takes the lowest free descriptor and is closed on exec; if duplicating fails,
    // the connection is never watched.
    const int own = ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
    if (own < 0) {
        return;
    }
    std::lock_guard lock(mutex_);
    connections_[connection] = Watched{own, std::chrono::steady_clock::now(), false};
}

void ConnectionDeadlines::answered(const void* connection) {
    std::lock_guard lock(mutex_);
    const auto found = connections_.find(connection);
    if (found != connections_.end()) {
        found->second.since = std::chrono::steady_clock::now();
    }
}

void ConnectionDeadlines::closed(const void* connection) {
    std::lock_guard lock(mutex_);
    const auto found = connections_.find(connection);
    if (found != connections_.end()) {
        ::close(found->second.socket);
        connections_.erase(found);
    }
}

void ConnectionDeadlines::watch() {
    const auto period = std::clamp<std::chrono::milliseconds>(
        requestTime_ / 4, std::chrono::milliseconds(50), std::chrono::milliseconds(1000));
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // The mutex is released while waiting, and the destructor's notify ends the wait early; a
        // spurious wakeup only costs one extra scan.
        wake_.wait_for(lock, period);
        const auto now = std::chrono::steady_clock::now();
        for (auto& [connection, watched] : connections_) {
            // cut keeps a socket from being shut down again on later scans; its entry stays until
            // closed() removes it.
            if (!watched.cut && now - watched.since > requestTime_) {
                ::shutdown(watched.socket, SHUT_RDWR);
                watched.cut = true;
            }
        }
    }
}

} // namespace service

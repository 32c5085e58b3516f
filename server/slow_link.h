#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace service {

// A slower link than 127.0.0.1, to measure and test the uploader as a user's uplink would
// carry it: request bodies are read no faster than `bytesPerSecond`, and every answer waits
// `latency` before it leaves. Nothing else about a request changes.
struct SlowLink {
    std::int64_t bytesPerSecond = 0; // 0: as fast as the bytes come
    std::chrono::milliseconds latency{0};

    bool slows() const { return bytesPerSecond > 0 || latency.count() > 0; }
    // When a body of which `bytesRead` have arrived since `start` may go on being read.
    std::chrono::steady_clock::time_point nextRead(std::chrono::steady_clock::time_point start,
                                                   std::int64_t bytesRead) const;
};

// Wakes connections that were put aside until a moment: a slowed connection holds no thread
// while it waits. Each one is resumed exactly once, at its time or when the waking stops.
class ConnectionWakeups {
public:
    // `resume` is called on the waking thread, never with the lock held.
    explicit ConnectionWakeups(std::function<void(void*)> resume);
    // Stops (see stop()).
    ~ConnectionWakeups();
    ConnectionWakeups(const ConnectionWakeups&) = delete;
    ConnectionWakeups& operator=(const ConnectionWakeups&) = delete;

    // Puts the connection aside with `suspend` and has it resumed at `when`. False, and
    // nothing suspended, once stopping: the caller goes on at once.
    bool suspendUntil(void* connection, std::chrono::steady_clock::time_point when,
                      const std::function<void(void*)>& suspend);
    // Resumes every connection still waiting and takes no more; returns when none is left
    // suspended.
    void stop();

private:
    void wake();

    const std::function<void(void*)> resume_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::multimap<std::chrono::steady_clock::time_point, void*> waiting_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace service

/*
 * Slows connections down without tying up threads. SlowLink computes when a body read may
 * continue. ConnectionWakeups keeps suspended connections in a time-ordered multimap that one
 * background thread drains, calling the resume callback for each connection that is due.
 * suspendUntil adds entries under the mutex and wake removes due ones under it. stop empties the
 * map, so each entry leaves through exactly one of these two paths.
 */
#include "server/slow_link.h"

namespace service {

std::chrono::steady_clock::time_point
SlowLink::nextRead(std::chrono::steady_clock::time_point start, std::int64_t bytesRead) const {
    if (bytesPerSecond <= 0) {
        // With no rate, the start time is returned; it is already past, so the caller need not
        // wait.
        return start;
    }
    // In microseconds: a body of a gigabyte at one byte a second still fits.
    const auto due = std::chrono::microseconds(bytesRead * 1'000'000 / bytesPerSecond);
    // For example, 50,000 bytes at 10,000 bytes a second gives 5,000,000 microseconds, which is
    // five seconds after start.
    return start + due;
}

ConnectionWakeups::ConnectionWakeups(std::function<void(void*)> resume)
    : resume_(std::move(resume)), thread_([this] { wake(); }) {}

ConnectionWakeups::~ConnectionWakeups() {
    stop();
}

bool ConnectionWakeups::suspendUntil(void* connection, std::chrono::steady_clock::time_point when,
                                     const std::function<void(void*)>& suspend) {
    {
        // Suspended under the lock: stop() then either finds it waiting or refuses it.
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return false;
        }
        suspend(connection);
        waiting_.emplace(when, connection);
    }
    changed_.notify_all();
    return true;
}

void ConnectionWakeups::stop() {
    std::vector<void*> left;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (const auto& [when, connection] : waiting_) {
            left.push_back(connection);
        }
        waiting_.clear();
    }
    changed_.notify_all();
    for (void* connection : left) {
        resume_(connection);
    }
    // The waking thread may be resuming the ones it took out last.
    if (thread_.joinable()) {
        thread_.join();
    }
}

void ConnectionWakeups::wake() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (waiting_.empty()) {
            changed_.wait(lock);
            continue;
        }
        const auto first = waiting_.begin()->first;
        // Rechecking after every wait covers spurious wakeups and entries added earlier than the
        // one being waited for.
        if (std::chrono::steady_clock::now() < first) {
            changed_.wait_until(lock, first);
            continue;
        }
        std::vector<void*> due;
        const auto now = std::chrono::steady_clock::now();
        while (!waiting_.empty() && waiting_.begin()->first <= now) {
            due.push_back(waiting_.begin()->second);
            waiting_.erase(waiting_.begin());
        }
        // Connections are resumed without the lock, so a resumed connection can call suspendUntil
        // again on this thread without deadlocking.
        lock.unlock();
        for (void* connection : due) {
            resume_(connection);
        }
        lock.lock();
    }
}

} // namespace service

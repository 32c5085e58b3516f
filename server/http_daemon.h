#pragma once

#include "server/connection_deadlines.h"
#include "server/router.h"
#include "server/slow_link.h"

#include <chrono>
#include <cstddef>
#include <memory>

struct MHD_Daemon;

namespace service {

// How much one client may take of the server.
struct HttpLimits {
    std::size_t maxBodyBytes = 0;
    // A request's header lines, all together and by count.
    std::size_t maxHeaderBytes = 16 * 1024;
    std::size_t maxHeaderCount = 100;
    // Silence allowed on a connection: between requests, or within one.
    std::chrono::seconds idleTime{5};
    // From a connection's opening, or its last answer, to the end of the next answer.
    std::chrono::seconds requestTime{30};
    // Each thread serves many connections at once; a slow handler holds up only its own.
    unsigned threads = 8;
    unsigned maxConnections = 1000;
};

// The HTTP server on 127.0.0.1 (libmicrohttpd): connections wait for bytes without holding a
// thread, so slow or idle clients cost a socket and a little memory, never a worker. Routes
// decide about a body before it is read, and bodies are counted while they arrive, chunked
// or not. Answers go out as the routes made them, uncompressed and whole (no ranges).
class HttpDaemon {
public:
    // A link that slows (see SlowLink) holds its connections aside without a thread.
    HttpDaemon(const Router& router, HttpLimits limits, SlowLink link = {});
    ~HttpDaemon();
    HttpDaemon(const HttpDaemon&) = delete;
    HttpDaemon& operator=(const HttpDaemon&) = delete;

    // Listens on 127.0.0.1:port (0: a free port); the port, or -1 when that failed.
    int listen(int port);
    // Serves from threads of its own until stop(); false when it could not start.
    bool start();
    void stop();

private:
    friend struct DaemonCallbacks;

    const Router& router_;
    const HttpLimits limits_;
    const SlowLink link_;
    ConnectionDeadlines deadlines_;
    std::unique_ptr<ConnectionWakeups> wakeups_; // only on a link that slows
    int listenSocket_ = -1;
    MHD_Daemon* daemon_ = nullptr;
};

} // namespace service

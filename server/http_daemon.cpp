#include "server/http_daemon.h"

#include "server/request_log.h"

#include <microhttpd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <iostream>
#include <optional>

namespace service {

namespace {

// One request between its request line and its end.
struct Exchange {
    Request request;
    const Route* route = nullptr;
    bool begun = false;
    bool answered = false;
    // On a slow link: when the body began to arrive, how much of it has, and whether the
    // answer has had its wait.
    std::chrono::steady_clock::time_point bodyStart;
    std::int64_t bodyRead = 0;
    bool held = false;
};

// The server's own refusals: a short plain text, as every answer of the service has.
Response errorResponse(int status) {
    Response response;
    response.status = status;
    response.setContent("Chyba " + std::to_string(status) + ".",
                        "text/plain; charset=windows-1250");
    return response;
}

bool isKnownMethod(const std::string& method) {
    for (const char* known : {"GET", "HEAD", "POST", "PUT", "DELETE", "OPTIONS", "PATCH"}) {
        if (method == known) {
            return true;
        }
    }
    return false;
}

std::optional<std::uint64_t> declaredLength(const Request& request) {
    if (!request.hasHeader("Content-Length")) {
        return std::nullopt;
    }
    const std::string text = request.header("Content-Length");
    std::uint64_t length = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return length;
}

// Two Content-Length headers that differ leave the body's end in doubt: one
// reader could take the first and another the second.
bool hasConflictingLengths(const Request& request) {
    const std::string* first = nullptr;
    for (const auto& [name, value] : request.headers) {
        if (!equalsIgnoringCase(name, "Content-Length")) {
            continue;
        }
        if (first && value != *first) {
            return true;
        }
        first = &value;
    }
    return false;
}

bool isChunked(const Request& request) {
    return request.hasHeader("Transfer-Encoding");
}

MHD_Result collectHeader(void* target, MHD_ValueKind, const char* key, const char* value) {
    auto& request = *static_cast<Request*>(target);
    request.headers.emplace_back(key ? key : "", value ? value : "");
    return MHD_YES;
}

ssize_t readBody(void* body, std::uint64_t position, char* buffer, std::size_t room) {
    const auto& bytes = *static_cast<const std::string*>(body);
    if (position >= bytes.size()) {
        return MHD_CONTENT_READER_END_OF_STREAM;
    }
    const std::size_t count = std::min<std::size_t>(room, bytes.size() - position);
    std::copy_n(bytes.data() + position, count, buffer);
    return static_cast<ssize_t>(count);
}

void freeBody(void* body) {
    delete static_cast<std::string*>(body);
}

// Lets the process hold a duplicate of every connection's socket (see ConnectionDeadlines).
void allowDescriptors(rlim_t wanted) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < wanted) {
        limit.rlim_cur = std::min(wanted, limit.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

struct DaemonCallbacks {
    // The raw target: the path the library hands to the access handler is already decoded.
    static void* onRequestLine(void*, const char* uri, MHD_Connection*) {
        auto* exchange = new Exchange;
        exchange->request.target = uri ? uri : "";
        return exchange;
    }

    static void onCompleted(void* self, MHD_Connection* connection, void** state,
                            MHD_RequestTerminationCode) {
        delete static_cast<Exchange*>(*state);
        *state = nullptr;
        static_cast<HttpDaemon*>(self)->deadlines_.answered(connection);
    }

    static void onConnection(void* self, MHD_Connection* connection, void**,
                             MHD_ConnectionNotificationCode code) {
        auto& deadlines = static_cast<HttpDaemon*>(self)->deadlines_;
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            const auto* info =
                MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            if (info) {
                deadlines.opened(connection, info->connect_fd);
            }
        } else {
            deadlines.closed(connection);
        }
    }

    static MHD_Result answer(MHD_Connection* connection, Exchange& exchange, Response response) {
        exchange.answered = true;
        logRequest(exchange.request.method, exchange.request.path, response.status);
        auto* body = new std::string(std::move(response.body));
        MHD_Response* reply =
            MHD_create_response_from_callback(body->size(), 64 * 1024, readBody, body, freeBody);
        if (!reply) {
            delete body;
            return MHD_NO;
        }
        if (!response.contentType.empty()) {
            MHD_add_response_header(reply, MHD_HTTP_HEADER_CONTENT_TYPE,
                                    response.contentType.c_str());
        }
        for (const auto& [name, value] : response.headers) {
            MHD_add_response_header(reply, name.c_str(), value.c_str());
        }
        const MHD_Result queued =
            MHD_queue_response(connection, static_cast<unsigned>(response.status), reply);
        MHD_destroy_response(reply);
        return queued;
    }

    static Response run(const Route& route, const Request& request) {
        Response response;
        try {
            route.handler(request, response);
            return response;
        } catch (const std::exception& error) {
            std::cerr << "request failed: " << error.what() << '\n';
        } catch (...) {
            std::cerr << "request failed\n";
        }
        Response failure;
        failure.status = 500;
        failure.setContent("Chyba serveru.", "text/plain; charset=windows-1250");
        return failure;
    }

    // The head has arrived: everything that can be decided before the body is decided here.
    static MHD_Result begin(HttpDaemon& daemon, MHD_Connection* connection, Exchange& exchange,
                            const char* method) {
        Request& request = exchange.request;
        request.method = method ? method : "";
        request.path = decodedPathOf(request.target);
        MHD_get_connection_values(connection, MHD_HEADER_KIND, collectHeader, &request);

        std::size_t headerBytes = 0;
        for (const auto& [name, value] : request.headers) {
            headerBytes += name.size() + value.size() + 4;
        }
        const auto& limits = daemon.limits_;
        if (request.headers.size() > limits.maxHeaderCount || headerBytes > limits.maxHeaderBytes) {
            return answer(connection, exchange, errorResponse(431));
        }
        if (!isKnownMethod(request.method) || hasConflictingLengths(request)) {
            return answer(connection, exchange, errorResponse(400));
        }
        const auto length = declaredLength(request);
        const bool bodyMethod =
            request.method == "POST" || request.method == "PUT" || request.method == "PATCH";
        if (bodyMethod && !length && !isChunked(request)) {
            return answer(connection, exchange, errorResponse(400));
        }
        exchange.route = daemon.router_.find(request);
        if (!exchange.route) {
            return answer(connection, exchange, errorResponse(404));
        }
        // GET and HEAD answer at once; a body sent with them is never read.
        const bool bodyComes =
            request.method == "POST" && ((length && *length > 0) || isChunked(request));
        if (bodyComes && length && *length > limits.maxBodyBytes) {
            return answer(connection, exchange, errorResponse(413));
        }
        Response refusal;
        if (exchange.route->gate && !exchange.route->gate(request, refusal)) {
            return answer(connection, exchange, std::move(refusal));
        }
        if (bodyComes) {
            if (length) {
                request.body.reserve(static_cast<std::size_t>(*length));
            }
            return MHD_YES; // the body follows in later calls
        }
        if (holdAnswer(daemon, connection, exchange)) {
            return MHD_YES; // called again when the wait is over
        }
        return answer(connection, exchange, run(*exchange.route, request));
    }

    static void suspend(void* connection) {
        MHD_suspend_connection(static_cast<MHD_Connection*>(connection));
    }

    // A slow link: the next bytes of the body are read no sooner than the rate allows.
    static void paceBody(HttpDaemon& daemon, MHD_Connection* connection, Exchange& exchange,
                         std::size_t bytes) {
        if (daemon.link_.bytesPerSecond <= 0) {
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (exchange.bodyRead == 0) {
            exchange.bodyStart = now;
        }
        exchange.bodyRead += static_cast<std::int64_t>(bytes);
        const auto next = daemon.link_.nextRead(exchange.bodyStart, exchange.bodyRead);
        if (next > now) {
            daemon.wakeups_->suspendUntil(connection, next, suspend);
        }
    }

    // A slow link's latency: the answer to a whole request waits once before it leaves. True
    // while it waits.
    static bool holdAnswer(HttpDaemon& daemon, MHD_Connection* connection, Exchange& exchange) {
        if (daemon.link_.latency.count() <= 0 || exchange.held) {
            return false;
        }
        exchange.held = true;
        return daemon.wakeups_->suspendUntil(
            connection, std::chrono::steady_clock::now() + daemon.link_.latency, suspend);
    }

    static MHD_Result onRequest(void* self, MHD_Connection* connection, const char*,
                                const char* method, const char*, const char* uploadData,
                                std::size_t* uploadDataSize, void** state) {
        auto& daemon = *static_cast<HttpDaemon*>(self);
        if (!*state) {
            *state = new Exchange; // no request line callback came: cannot happen, but be safe
        }
        auto& exchange = *static_cast<Exchange*>(*state);
        if (exchange.answered) {
            *uploadDataSize = 0;
            return MHD_YES;
        }
        if (!exchange.begun) {
            exchange.begun = true;
            return begin(daemon, connection, exchange, method);
        }
        if (*uploadDataSize > 0) {
            std::string& body = exchange.request.body;
            if (body.size() + *uploadDataSize > daemon.limits_.maxBodyBytes) {
                // Only a chunked body gets here (a declared length over the limit is refused
                // with the head). The library cannot answer in the middle of a body, and
                // reading the rest would let a client keep a connection busy until its
                // deadline: the connection is closed at once, without an answer.
                logRequest(exchange.request.method, exchange.request.path, 413);
                std::string().swap(body);
                return MHD_NO;
            }
            body.append(uploadData, *uploadDataSize);
            paceBody(daemon, connection, exchange, *uploadDataSize);
            *uploadDataSize = 0;
            return MHD_YES;
        }
        if (holdAnswer(daemon, connection, exchange)) {
            return MHD_YES;
        }
        return answer(connection, exchange, run(*exchange.route, exchange.request));
    }
};

HttpDaemon::HttpDaemon(const Router& router, HttpLimits limits, SlowLink link)
    : router_(router), limits_(limits), link_(link), deadlines_(limits.requestTime) {
    if (link_.slows()) {
        wakeups_ = std::make_unique<ConnectionWakeups>([](void* connection) {
            MHD_resume_connection(static_cast<MHD_Connection*>(connection));
        });
    }
}

HttpDaemon::~HttpDaemon() {
    stop();
    if (listenSocket_ >= 0) {
        ::close(listenSocket_);
    }
}

int HttpDaemon::listen(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // A burst of clients connecting at once waits in the backlog instead of being dropped.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(fd, SOMAXCONN) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(fd);
        return -1;
    }
    listenSocket_ = fd;
    return ntohs(address.sin_port);
}

bool HttpDaemon::start() {
    if (listenSocket_ < 0) {
        return false;
    }
    allowDescriptors(2 * limits_.maxConnections + 256);
    const auto flags = link_.slows() ? MHD_USE_AUTO_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME
                                     : MHD_USE_AUTO_INTERNAL_THREAD;
    daemon_ = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &DaemonCallbacks::onRequest, this, MHD_OPTION_LISTEN_SOCKET,
        static_cast<MHD_socket>(listenSocket_), MHD_OPTION_THREAD_POOL_SIZE,
        static_cast<unsigned>(limits_.threads), MHD_OPTION_CONNECTION_LIMIT,
        static_cast<unsigned>(limits_.maxConnections), MHD_OPTION_CONNECTION_TIMEOUT,
        static_cast<unsigned>(limits_.idleTime.count()), MHD_OPTION_CONNECTION_MEMORY_LIMIT,
        static_cast<std::size_t>(64 * 1024), MHD_OPTION_URI_LOG_CALLBACK,
        &DaemonCallbacks::onRequestLine, this, MHD_OPTION_NOTIFY_COMPLETED,
        &DaemonCallbacks::onCompleted, this, MHD_OPTION_NOTIFY_CONNECTION,
        &DaemonCallbacks::onConnection, this, MHD_OPTION_END);
    if (daemon_) {
        listenSocket_ = -1; // the daemon closes it when it stops
    }
    return daemon_ != nullptr;
}

void HttpDaemon::stop() {
    // The library must not stop with connections put aside.
    if (wakeups_) {
        wakeups_->stop();
    }
    if (daemon_) {
        MHD_stop_daemon(daemon_);
        daemon_ = nullptr;
    }
}

} // namespace service

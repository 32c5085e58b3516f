#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The HTTP client object of the program: one per kind of request, bound to one
// host, with the few operations the service conversation needs. Requests are
// synchronous for the caller but keep the user interface alive while they wait.
namespace platform {

// The failure text of a connection reset by the peer. Callers compare against
// it to decide whether the connection must be closed before trying again.
inline const QString kConnectionResetText =
    QStringLiteral("Socket Error # 10054\r\nConnection reset by peer.");

// Headers every client sends.
inline constexpr const char* kAcceptHeaderValue = "text/html, */*";
inline constexpr const char* kUserAgent = "Mozilla/3.0 (compatible; Indy Library)";

// How long a request may wait before it counts as failed. The defaults suit a
// user on a slow line; tests shorten them.
struct HttpLimits {
    std::chrono::seconds connectTimeout{20};
    std::chrono::seconds stallTimeout{60}; // no bytes moving at all for this long
    // A server that drips its answer never trips the stall rule, so the whole
    // request has a deadline too: requestTimeout, plus the time its body
    // needs at minimumSendRate bytes a second (an upload gets longer than a
    // list or a login).
    std::chrono::seconds requestTimeout{30};
    qint64 minimumSendRate = 4 * 1024;
    qint64 maxResponseBytes = 32 * 1024 * 1024;

    std::chrono::milliseconds deadlineFor(qint64 bodyBytes) const;
};

struct HttpClientSettings {
    // "name", "name:port", "1.2.3.4", "[::1]:8080"; a leading "https://" asks for
    // TLS with certificate checks, anything else is plain http. The value must
    // have been validated by whoever read it from the outside.
    QString host;
    // Request headers beyond Accept and User-Agent, sent in this order.
    QList<std::pair<QByteArray, QByteArray>> headers;
    // Content-Type of a body made of lines (a form post).
    QByteArray contentType;
    HttpLimits limits;
};

struct HttpRequest {
    enum class Method { Get, Post };

    Method method = Method::Get;
    QByteArray path;        // "/..." with its query; unsafe bytes are escaped on the wire
    QByteArray body;        // POST only
    QByteArray contentType; // POST only; empty = the client's own

    static HttpRequest get(const QByteArray& path);
    // Each line goes out followed by CR LF.
    static HttpRequest postLines(const QByteArray& path, const QByteArrayList& lines);
    static HttpRequest postBytes(const QByteArray& path, const QByteArray& body,
                                 const QByteArray& contentType);

    QString describe() const; // "GET /path", for messages and test output
};

struct HttpOutcome {
    bool succeeded = false;
    QByteArray body;   // the response body on success; empty after a failure
    QString errorText; // empty on success; Czech, fit for a message box
    // Status of a response read by this very request; 0 when none came.
    // (The client's lastStatus() keeps the previous one in that case.)
    int responseStatus = 0;
    // Ended by abortWhen: the program is ending, so nothing more should be
    // tried or shown.
    bool aborted = false;
    // Refused at once because this client was still at an earlier request:
    // nothing was sent, and the failure says nothing about the service.
    bool clientBusy = false;
    // No answer of the service came at all: the connection was refused or
    // broke off, the name was not found, nothing came in time, or the service
    // closed without a word. An answer of any status, even a garbled or cut
    // one, is an answer; so is nothing for a request that was never sent.
    bool noAnswer = false;

    bool isConnectionReset() const { return errorText == kConnectionResetText; }
};

// Where a request that waits on its completion stands (HttpClient::Tag).
enum class CompletionState {
    Completed, // done, or nothing asked yet
    UnderWay,
    Failed, // for good: its failure message has been shown
};

class HttpClient {
public:
    virtual ~HttpClient() = default;

    // Sends the request on a new connection and returns once it has completed
    // or failed. A 2xx answer succeeds; a 3xx with a location goes to
    // onRedirect first; everything else fails.
    virtual HttpOutcome send(const HttpRequest& request) = 0;

    // Closes the connection of an earlier request; returns the failure text
    // when closing failed.
    virtual std::optional<QString> closeConnection() = 0;

    // Status of the last response this client read, kept across failures
    // without a response; 0 before the first response.
    virtual int lastStatus() const = 0;

    // True while send() is under way (other handlers may run meanwhile).
    virtual bool isBusy() const = 0;

    virtual const HttpClientSettings& settings() const = 0;
    // The upload client changes its Content-Type for every photo.
    virtual void setContentType(const QByteArray& contentType) = 0;

    HttpOutcome get(const QByteArray& path) { return send(HttpRequest::get(path)); }
    HttpOutcome post(const QByteArray& path, const QByteArrayList& lines) {
        return send(HttpRequest::postLines(path, lines));
    }

    // Called with the raw Location of a 3xx answer before the client decides.
    // Return true to accept: the request then completes without failure and the
    // location is not fetched. Without a handler, or when it returns false, the
    // request fails and lastStatus() holds the 3xx code.
    std::function<bool(const QByteArray& location)> onRedirect;

    // Bytes of the request body sent so far; delivered between waits, never
    // from inside the transfer machinery, so the handler may pump events.
    std::function<void(qint64 bytesSent)> onProgress;

    // Asked before a request starts and again and again while it waits; once
    // it answers true the transfer ends at once (its connection is dropped)
    // and send() returns a failure with aborted set. The main window answers
    // true once the program is ending, so a closed window never waits for a
    // server.
    std::function<bool()> abortWhen;

    // Completion state for requests that wait on it. The client itself never
    // touches it.
    CompletionState Tag = CompletionState::Completed;
};

// Makes the clients, so that the program gets the real ones and tests fakes.
class HttpClientFactory {
public:
    virtual ~HttpClientFactory() = default;
    virtual std::unique_ptr<HttpClient> create(const HttpClientSettings& settings) = 0;
};

} // namespace platform

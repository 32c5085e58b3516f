/*
 * Shared helpers for the request handlers: they turn a session token taken from the path into a
 * live session, build absolute URLs from the Host header, and write text, HTML, redirect and
 * forbidden replies. A token's shape is checked before storage is asked about it. Each lookup of a
 * live token pushes its expiry forward, so both sessionOrForbidden and the gate from
 * liveSessionGate renew the session they find.
 */
#include "server/service_context.h"

#include "server/credentials.h"
#include "server/wire_text.h"

#include <chrono>

namespace service {

namespace {

// Accepts exactly 32 lowercase hex digits. An uppercase digit or any other length is refused here,
// so odd path segments never reach the database.
bool isSessionToken(const std::string& segment) {
    if (segment.size() != 32) {
        return false;
    }
    for (char c : segment) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// Passes only letters, digits, dots, hyphens, colons and brackets, which is enough for a name or a
// bracketed IPv6 address with a port. Anything else, an empty header included, makes hostOf fall
// back.
bool isPlainHost(const std::string& host) {
    if (host.empty() || host.size() > 255) {
        return false;
    }
    for (char c : host) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':' ||
                             c == '[' || c == ']';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

} // namespace

std::int64_t nowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::optional<Session> sessionFromSegment(ServiceContext& context, const std::string& segment) {
    if (!isSessionToken(segment)) {
        return std::nullopt;
    }
    const auto now = nowSeconds();
    // Storage is given the token's digest, not the token. A live session's expiry becomes now plus
    // the configured lifetime, so each use starts the lifetime over.
    return context.storage.useSession(tokenDigest(segment), now,
                                      now + context.config.sessionLifetimeSeconds);
}

std::string hostOf(const ServiceContext& context, const Request& request) {
    const std::string host = request.header("Host");
    if (isPlainHost(host)) {
        return host;
    }
    return "127.0.0.1:" + std::to_string(context.port);
}

std::string absoluteUrl(const ServiceContext& context, const Request& request,
                        const std::string& path) {
    return "http://" + hostOf(context, request) + path;
}

void replyText(Response& response, int status, const std::string& utf8Text) {
    response.status = status;
    response.setContent(wireFromUtf8(utf8Text), "text/plain; charset=windows-1250");
}

void replyHtml(Response& response, int status, const std::string& html) {
    response.status = status;
    response.setContent(html, "text/html; charset=utf-8");
}

void redirect(Response& response, const std::string& location) {
    response.status = 302;
    response.setHeader("Location", location);
    // A short body: the program waits for a non-empty one before it reads the location.
    response.setContent(wireFromUtf8("Přesměrování"), "text/plain; charset=windows-1250");
}

void replyForbidden(Response& response) {
    replyText(response, 403, "Neplatná relace nebo cizí album.");
}

std::optional<Session> sessionOrForbidden(ServiceContext& context, const Request& request,
                                          Response& response) {
    auto session = sessionFromSegment(context, request.matches[1]);
    if (!session)
        replyForbidden(response);
    return session;
}

BodyGate liveSessionGate(ServiceContext& context) {
    // The lambda holds the context by reference, so the context must outlive the gate.
    return [&context](const Request& request, Response& response) {
        return sessionOrForbidden(context, request, response).has_value();
    };
}

} // namespace service

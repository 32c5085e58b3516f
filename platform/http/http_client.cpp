/*
 * Works out the deadline of a request and builds the requests that the clients send.
 */
#include "platform/http/http_client.h"

namespace platform {

std::chrono::milliseconds HttpLimits::deadlineFor(qint64 bodyBytes) const {
    // With the defaults, a 40960-byte body adds 40960 * 1000 / 4096 = 10000 ms to the 30 s, giving
    // 40000 ms; a rate of 0 adds nothing.
    const qint64 sendingMs = minimumSendRate > 0 ? bodyBytes * 1000 / minimumSendRate : 0;
    return std::chrono::milliseconds(requestTimeout) + std::chrono::milliseconds(sendingMs);
}

HttpRequest HttpRequest::get(const QByteArray& path) {
    HttpRequest request;
    request.path = path;
    return request;
}

HttpRequest HttpRequest::postLines(const QByteArray& path, const QByteArrayList& lines) {
    HttpRequest request;
    request.method = Method::Post;
    request.path = path;
    for (const QByteArray& line : lines)
        request.body += line + "\r\n";
    return request;
}

HttpRequest HttpRequest::postBytes(const QByteArray& path, const QByteArray& body,
                                   const QByteArray& contentType) {
    HttpRequest request;
    request.method = Method::Post;
    request.path = path;
    request.body = body;
    request.contentType = contentType;
    return request;
}

QString HttpRequest::describe() const {
    const char* verb = method == Method::Get ? "GET " : "POST ";
    // The path's bytes are read as Latin-1.
    return QString::fromLatin1(verb + path);
}

} // namespace platform

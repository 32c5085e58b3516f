#pragma once

#include <QByteArray>
#include <QList>

// Talks to the local service the way the uploader does: plain HTTP on 127.0.0.1, POST as
// HTTP/1.0, redirects never followed, bytes sent exactly as given.
struct ServiceReply {
    bool transferred = false; // false: no HTTP answer at all
    long status = 0;
    QByteArray location;
    QByteArray setCookie; // the name=value part of the last Set-Cookie
    QByteArray contentType;
    QByteArray body;
};

class ServiceClient {
public:
    explicit ServiceClient(int port) : port_(port) {}

    ServiceReply get(const QByteArray& target, const QList<QByteArray>& headers = {}) const;
    ServiceReply post(const QByteArray& target, const QByteArray& body,
                      const QByteArray& contentType, const QList<QByteArray>& headers = {}) const;

    // The login as the uploader sends it; the session from the location, or empty.
    QByteArray logIn(const QByteArray& nickWindows1250, const QByteArray& password) const;

private:
    ServiceReply perform(const QByteArray& target, const QByteArray* body,
                         const QList<QByteArray>& headers) const;

    int port_;
};

// The first path segment of an absolute location ("http://host/SEGMENT/...").
QByteArray firstPathSegment(const QByteArray& location);

// The uploader's form encoding of one Windows-1250 value.
QByteArray formEncoded(const QByteArray& windows1250);

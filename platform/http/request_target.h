#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Every byte for which keep() says false becomes "%" and two upper-case
// hexadecimal digits; every other byte stays as it is. The request target and
// the form encoding of a value differ only in which bytes they keep.
QByteArray percentEscaped(const QByteArray& bytes, bool (*keep)(unsigned char byte));

// The request target as it goes on the request line. Values that callers join
// into a path unencoded (a nick, say) must not be able to end the line, add a
// header or cut the query short, so spaces, control bytes, bytes above 0x7E
// and "#" travel percent-escaped; everything else goes out as given.
QByteArray escapeRequestTarget(const QByteArray& path);

// A host value of the settings: "name[:port]", maybe behind "http://" or
// "https://" (letter case ignored). The scheme asks for TLS or not; the rest
// is the authority.
struct HostValue {
    bool tls = false;
    QString authority;

    QString base() const; // "http://authority" or "https://authority"
};
HostValue splitHostValue(const QString& value);

// The base of the host followed by the escaped path.
QByteArray requestUrl(const QString& host, const QByteArray& path);

} // namespace platform

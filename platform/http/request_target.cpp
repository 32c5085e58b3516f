/*
 * Turns a host value and a path into the URL handed to libcurl: the scheme decides TLS, and the
 * path is escaped where it could break the request line.
 */
#include "platform/http/request_target.h"

namespace platform {

namespace {

const QString kTlsPrefix = QStringLiteral("https://");
const QString kPlainPrefix = QStringLiteral("http://");

bool travelsAsIs(unsigned char byte) {
    // '%', '?' and '&' pass unchanged, so an escape already present in the path is not escaped
    // again.
    return byte > 0x20 && byte < 0x7F && byte != '#';
}

} // namespace

QByteArray percentEscaped(const QByteArray& bytes, bool (*keep)(unsigned char byte)) {
    static const char hexDigits[] = "0123456789ABCDEF";
    QByteArray escaped;
    escaped.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (keep(byte)) {
            escaped += c;
        } else {
            escaped += '%';
            // The high and low halves of the byte give the two digits: 0xC3 becomes "%C3" and a
            // space becomes "%20".
            escaped += hexDigits[byte >> 4];
            escaped += hexDigits[byte & 0x0F];
        }
    }
    return escaped;
}

QByteArray escapeRequestTarget(const QByteArray& path) {
    const QByteArray escaped = percentEscaped(path, travelsAsIs);
    // A path without a leading slash gets one: "list?a=1" goes out as "/list?a=1".
    return path.startsWith('/') ? escaped : '/' + escaped;
}

QString HostValue::base() const {
    return (tls ? kTlsPrefix : kPlainPrefix) + authority;
}

HostValue splitHostValue(const QString& value) {
    if (value.startsWith(kTlsPrefix, Qt::CaseInsensitive))
        return {true, value.mid(kTlsPrefix.size())};
    if (value.startsWith(kPlainPrefix, Qt::CaseInsensitive))
        return {false, value.mid(kPlainPrefix.size())};
    return {false, value};
}

QByteArray requestUrl(const QString& host, const QByteArray& path) {
    return splitHostValue(host).base().toLatin1() + escapeRequestTarget(path);
}

} // namespace platform

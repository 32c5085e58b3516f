#include "platform/http/request_target.h"

namespace platform {

namespace {

bool travelsAsIs(unsigned char byte) {
    return byte > 0x20 && byte < 0x7F && byte != '#';
}

} // namespace

QByteArray escapeRequestTarget(const QByteArray& path) {
    static const char hexDigits[] = "0123456789ABCDEF";
    QByteArray escaped;
    escaped.reserve(path.size() + 1);
    if (!path.startsWith('/'))
        escaped += '/';
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (travelsAsIs(byte)) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += hexDigits[byte >> 4];
            escaped += hexDigits[byte & 0x0F];
        }
    }
    return escaped;
}

QByteArray requestUrl(const QString& host, const QByteArray& path) {
    static const QString tlsPrefix = QStringLiteral("https://");
    static const QString plainPrefix = QStringLiteral("http://");
    QByteArray url;
    if (host.startsWith(tlsPrefix, Qt::CaseInsensitive))
        url = "https://" + host.mid(tlsPrefix.size()).toLatin1();
    else if (host.startsWith(plainPrefix, Qt::CaseInsensitive))
        url = "http://" + host.mid(plainPrefix.size()).toLatin1();
    else
        url = "http://" + host.toLatin1();
    return url + escapeRequestTarget(path);
}

} // namespace platform

#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The request target as it goes on the request line. Values that callers join
// into a path unencoded (a nick, say) must not be able to end the line, add a
// header or cut the query short, so spaces, control bytes, bytes above 0x7E
// and "#" travel percent-escaped; everything else goes out as given.
QByteArray escapeRequestTarget(const QByteArray& path);

// "http://host[:port]" or "https://host[:port]" followed by the escaped path.
QByteArray requestUrl(const QString& host, const QByteArray& path);

} // namespace platform

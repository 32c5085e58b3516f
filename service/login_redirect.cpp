/*
 * Reads the login redirect's location by taking out its first path segment. "~guest~" there means
 * the login was refused. A segment made only of path characters becomes the session identifier,
 * and anything else is unreadable.
 */
#include "service/login_redirect.h"

#include <QByteArrayList>

namespace {

bool isPathCharacter(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("-._~!$&'()*+,;=:@").contains(c);
}

bool canBeSessionId(const QByteArray& segment) {
    if (segment.isEmpty() || segment.size() > kLongestSessionId || segment == "." ||
        segment == "..")
        return false;
    return std::all_of(segment.begin(), segment.end(), isPathCharacter);
}

// The segment the identifier stands in, or an empty one when there is none.
QByteArray firstPathSegment(const QByteArray& location) {
    const QByteArrayList pieces = location.split('/');
    QByteArray segment;
    const bool withHost = pieces.size() >= 3 && pieces.at(1).isEmpty() &&
                          (pieces.at(0).isEmpty() || pieces.at(0).endsWith(':'));
    if (withHost) {
        if (pieces.size() >= 4)
            segment = pieces.at(3);
    } else if (pieces.size() >= 2 && pieces.at(0).isEmpty()) {
        segment = pieces.at(1);
    }
    const qsizetype end = segment.indexOf('?');
    const qsizetype fragment = segment.indexOf('#');
    // Whichever of "?" and "#" comes first ends the segment: "abc#f?q" is cut to "abc".
    qsizetype cut = end < 0 ? fragment : (fragment < 0 ? end : std::min(end, fragment));
    return cut < 0 ? segment : segment.left(cut);
}

} // namespace

LoginRedirect readLoginRedirect(const QByteArray& location) {
    const QByteArray segment = firstPathSegment(location);
    // This is compared before the character check, so the guest segment is never taken as a
    // session.
    if (segment == kGuestSegment)
        return {LoginRedirect::Kind::Refused, {}};
    if (!canBeSessionId(segment))
        return {LoginRedirect::Kind::Unreadable, {}};
    return {LoginRedirect::Kind::Session, QString::fromLatin1(segment)};
}

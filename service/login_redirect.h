#pragma once

#include <QByteArray>
#include <QString>

// What the login's redirect says. A granted login sends the browser on with
// the new session identifier as the first path segment of the location; a
// refused one with "~guest~" there.
struct LoginRedirect {
    enum class Kind {
        Session,   // sessid holds the new session identifier
        Refused,   // "~guest~": the nick or the password was wrong
        Unreadable // no segment, or one that cannot be a session identifier
    };
    Kind kind = Kind::Unreadable;
    QString sessid;
};

inline const QByteArray kGuestSegment = "~guest~";

// The identifier goes into the path of every later request and page, so only
// a segment of 1 to kLongestSessionId path characters is taken: letters,
// digits and - . _ ~ ! $ & ' ( ) * + , ; = : @, and neither "." nor "..".
// A segment that could end a line, add a header, start a query or climb out
// of the path is unreadable.
inline constexpr int kLongestSessionId = 256;

// The first path segment of an absolute location (http://host/SEGMENT/…, the
// fourth piece when cut at "/"), of a location without scheme (//host/SEGMENT)
// or of a path (/SEGMENT/…). A query or fragment ends the segment.
LoginRedirect readLoginRedirect(const QByteArray& location);

/*
 * Converts text between the Windows-1250 bytes of the wire and UTF-8 through Qt strings and the
 * Windows-1250 helpers, and adds two byte-level checks on text.
 */
#include "server/wire_text.h"

#include "core/windows1250.h"

#include <QString>

namespace service {

std::string utf8FromWire(std::string_view windows1250) {
    const QByteArray bytes(windows1250.data(), static_cast<qsizetype>(windows1250.size()));
    return fromWindows1250(bytes).toStdString();
}

std::string wireFromUtf8(std::string_view utf8) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    return toWindows1250(text).toStdString();
}

// A segment is read as UTF-8 first. If any replacement character comes out of that decode, the
// whole segment is reread as Windows-1250 instead.
std::string utf8FromPathSegment(std::string_view bytes) {
    const QByteArray raw(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const QString text = QString::fromUtf8(raw);
    if (!text.contains(QChar::ReplacementCharacter)) {
        return text.toStdString();
    }
    return fromWindows1250(raw).toStdString();
}

bool hasControlCharacter(std::string_view text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            return true;
        }
    }
    return false;
}

// Counts every byte that is not a continuation byte (10xxxxxx). "é" is C3 A9 and counts once, so
// "Café" gives 4.
std::size_t characterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

} // namespace service

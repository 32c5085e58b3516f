/*
 * Decodes the byte strings that EXIF, IPTC and Windows' XP tags store into QString. utf8OrLatin1
 * is the fallback for unmarked text, utf16le serves the XP tags, and iptcText picks a decoder from
 * the IPTC envelope's ISO 2022 escape sequence. The decoders are stateless, so each call stands
 * alone.
 */
#include "platform/metadata/metadata_text.h"

#include <QStringDecoder>

namespace platform::metadata_text {
namespace {

QString decoded(QByteArrayView bytes, const char* codec) {
    QStringDecoder decoder(codec, QStringConverter::Flag::Stateless);
    // If Qt lacks the named codec, plain Latin-1 is used instead of failing.
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QString latin1(QByteArrayView bytes) {
    return decoded(bytes, "windows-1252");
}

} // namespace

QByteArrayView untilNul(QByteArrayView bytes) {
    const qsizetype end = bytes.indexOf('\0');
    return end < 0 ? bytes : bytes.first(end);
}

QString utf8OrLatin1(QByteArrayView bytes) {
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Any invalid UTF-8 sequence switches the whole string to windows-1252, so input is never
    // decoded partly one way and partly the other.
    if (!utf8.hasError())
        return text;
    return latin1(bytes);
}

QString utf16le(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size() / 2);
    // An odd trailing byte is ignored, and surrogate pairs are appended as their two units.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = char16_t(std::uint8_t(bytes[i]) | std::uint8_t(bytes[i + 1]) << 8);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

QString iptcText(QByteArrayView bytes, QByteArrayView codedCharacterSet) {
    // ESC % G selects UTF-8; ESC with an intermediate byte that designates a
    // set of 96 characters (- . /) and then A or B selects ISO 8859-1 or -2.
    const QByteArrayView set = untilNul(codedCharacterSet);
    if (set.indexOf("\x1b%G") >= 0)
        return utf8OrLatin1(bytes);
    // Looks at each ESC for a 96-character designator followed by A or B, and the first match
    // decides; ESC % G anywhere in the set has already been handled above.
    for (qsizetype i = 0; i + 2 < set.size(); ++i) {
        if (set[i] != '\x1b' || (set[i + 1] != '-' && set[i + 1] != '.' && set[i + 1] != '/'))
            continue;
        if (set[i + 2] == 'A')
            return latin1(bytes);
        if (set[i + 2] == 'B')
            return decoded(bytes, "ISO-8859-2");
    }
    return utf8OrLatin1(bytes);
}

} // namespace platform::metadata_text

#pragma once

#include <QByteArrayView>
#include <QString>

// How the metadata standards store their texts, turned into text.
namespace platform::metadata_text {

// Bytes up to the first NUL, if any: EXIF strings end in one, and writers
// pad with more.
QByteArrayView untilNul(QByteArrayView bytes);

// UTF-8 when the bytes are valid UTF-8, else Windows' Latin-1 (windows-1252,
// which fills ISO Latin-1's control range 0x80-0x9F with printable letters,
// as the Windows programs that wrote such texts meant them).
QString utf8OrLatin1(QByteArrayView bytes);

// UTF-16 little-endian up to the first U+0000 (Windows' XP tags).
QString utf16le(QByteArrayView bytes);

// An IPTC text in the coded character set that the envelope's ISO 2022
// escape sequence names (UTF-8, ISO Latin-1 or Latin-2); any other or none:
// utf8OrLatin1.
QString iptcText(QByteArrayView bytes, QByteArrayView codedCharacterSet);

} // namespace platform::metadata_text

#include "service/form_encoding.h"

#include "core/windows1250.h"

namespace {

bool needsEscape(unsigned char byte) {
    switch (byte) {
    case '#':
    case '%':
    case '&':
    case '+':
    case '=':
        return true;
    default:
        return byte < 0x20 || byte > 0x7F;
    }
}

} // namespace

QString KodujHodnotu(const QString& value) {
    static const char hexDigits[] = "0123456789ABCDEF";
    QByteArray encoded;
    const QByteArray bytes = toWindows1250(value);
    encoded.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') {
            encoded += '+';
        } else if (needsEscape(byte)) {
            encoded += '%';
            encoded += hexDigits[byte >> 4];
            encoded += hexDigits[byte & 0x0F];
        } else {
            encoded += c;
        }
    }
    return QString::fromLatin1(encoded);
}

#include "core/windows1250.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray toWindows1250(const QString& text) {
    QStringEncoder encoder("windows-1250", QStringConverter::Flag::Default);
    QByteArray bytes = encoder.encode(text);
    // The converter writes its substitute byte (0x1A) for a character the code
    // page lacks; a question mark reads better in a name on the service. The
    // code page has one byte per character, so bytes and characters line up.
    qsizetype index = 0;
    for (auto it = text.cbegin(); it != text.cend() && index < bytes.size(); ++it, ++index) {
        char32_t codePoint = it->unicode();
        if (it->isHighSurrogate() && std::next(it) != text.cend()) {
            ++it;
            codePoint = QChar::surrogateToUcs4(*std::prev(it), *it);
        }
        if (bytes.at(index) == '\x1A' && codePoint != 0x1A)
            bytes[index] = '?';
    }
    return bytes;
}

QString fromWindows1250(const QByteArray& bytes) {
    QStringDecoder decoder("windows-1250", QStringConverter::Flag::Default);
    return decoder.decode(bytes);
}

bool isWindows1250Available() {
    return QStringEncoder("windows-1250").isValid() && QStringDecoder("windows-1250").isValid();
}

bool fitsWindows1250(const QString& text) {
    return fromWindows1250(toWindows1250(text)) == text;
}

#include "core/windows1250.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray toWindows1250(const QString& text) {
    QStringEncoder encoder("windows-1250", QStringConverter::Flag::Default);
    return encoder.encode(text);
}

QString fromWindows1250(const QByteArray& bytes) {
    QStringDecoder decoder("windows-1250", QStringConverter::Flag::Default);
    return decoder.decode(bytes);
}

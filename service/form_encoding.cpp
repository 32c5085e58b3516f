#include "service/form_encoding.h"

#include "core/windows1250.h"
#include "platform/http/request_target.h"

namespace {

// The space is kept here and becomes "+" afterwards: no escaped byte can
// produce one.
bool keptAsIs(unsigned char byte) {
    switch (byte) {
    case '#':
    case '%':
    case '&':
    case '+':
    case '=':
        return false;
    default:
        return byte >= 0x20 && byte <= 0x7F;
    }
}

} // namespace

QString KodujHodnotu(const QString& value) {
    return QString::fromLatin1(
        platform::percentEscaped(toWindows1250(value), keptAsIs).replace(' ', '+'));
}

/*
 * Reads the service's data-limit answer into two figures and renders them into the footer caption.
 * The answer is cut into tokens, exactly two of them make figures, and each figure is formatted as
 * megabytes into the next placeholder of kDataLimitFormat.
 */
#include "service/data_limit.h"

#include "core/decimal_int32.h"

#include <QByteArrayList>
#include <cstdlib>

namespace {

bool isSeparator(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x01 && byte <= 0x20;
}

// A run of separators makes one cut, and leading or trailing separators give no empty token: "
// 10\r\n20 " gives "10" and "20".
QByteArrayList tokens(const QByteArray& answer) {
    QByteArrayList found;
    QByteArray current;
    for (const char c : answer) {
        if (!isSeparator(c)) {
            current += c;
        } else if (!current.isEmpty()) {
            found.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty())
        found.append(current);
    return found;
}

} // namespace

qint32 dataLimitNumber(const QByteArray& token) {
    // A token that is not decimal or is out of range becomes 0 rather than failing, so "abc 5"
    // still gives the figures 0 and 5.
    return parseDecimalInt32(token).value_or(0);
}

std::optional<DataLimitFigures> parseDataLimit(const QByteArray& answer) {
    const QByteArrayList found = tokens(answer);
    if (found.size() != 2)
        return std::nullopt;
    return DataLimitFigures{dataLimitNumber(found.at(0)), dataLimitNumber(found.at(1))};
}

QString megabytes(qint32 bytes) {
    // In whole hundredths of a megabyte, computed in integers so that no
    // floating-point tie or locale can change a digit.
    constexpr qint64 kMegabyte = 1048576;
    const qint64 scaled = qint64(bytes) * 100;
    // Rounds on the absolute value, halves away from zero. For 1 536 000 bytes the scaled value is
    // 153 600 000; adding 524 288 gives 154 124 288, and dividing by 1 048 576 gives 146, printed
    // "1.46".
    const qint64 magnitude = (std::llabs(scaled) + kMegabyte / 2) / kMegabyte;
    const QString digits =
        QStringLiteral("%1.%2").arg(magnitude / 100).arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    // A negative value that rounds to 0.00 gets no minus sign.
    return (bytes < 0 && magnitude != 0) ? QLatin1Char('-') + digits : digits;
}

QString dataLimitCaption(const DataLimitFigures& figures) {
    QString caption = kDataLimitFormat;
    const QString placeholder = QStringLiteral("%.2f");
    for (const qint32 value : {figures.transferred, figures.limit}) {
        // Each pass replaces the first remaining "%.2f": the transferred figure first, then the
        // limit.
        const qsizetype at = caption.indexOf(placeholder);
        caption.replace(at, placeholder.size(), megabytes(value));
    }
    return caption;
}

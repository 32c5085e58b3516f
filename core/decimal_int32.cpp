/*
 * Parses a signed decimal into a qint32 by building its magnitude in 64 bits, so no step can
 * overflow. Because the limit is one past qint32's largest value, "-2147483648" is accepted while
 * "2147483648" fails the last check.
 */
#include "core/decimal_int32.h"

std::optional<qint32> parseDecimalInt32(QByteArrayView text, const DecimalInt32Rules& rules) {
    const bool negative = text.startsWith('-');
    const bool sign = negative || (rules.plusSign && text.startsWith('+'));
    const QByteArrayView digits = sign ? text.sliced(1) : text;
    if (digits.isEmpty() || digits.size() > rules.mostDigits)
        return std::nullopt;
    // One past the largest magnitude: the smallest qint32 has it.
    constexpr qint64 kLimit = qint64(std::numeric_limits<qint32>::max()) + 1;
    qint64 magnitude = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // Stopping here bounds the magnitude at 21474836489 for any number of digits.
        if (magnitude > kLimit)
            return std::nullopt;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <limits>
#include <optional>

// What a reader of a decimal number allows beyond a minus sign and digits.
// The service's answers differ here, and each reader keeps its own rule.
struct DecimalInt32Rules {
    bool plusSign = true; // "+5" is 5
    // More digits than this, leading zeros counted, make no number.
    qsizetype mostDigits = std::numeric_limits<qsizetype>::max();
};

// A signed 32-bit decimal: an optional sign, then one or more digits and
// nothing else, not even a blank. Nothing for any other text and for a value
// outside the range of qint32, however many digits it has.
std::optional<qint32> parseDecimalInt32(QByteArrayView text, const DecimalInt32Rules& rules = {});

#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

// The account's data limit for the service's 15-day period, as the service
// reports it: the bytes transferred, a blank, the limit in bytes.
struct DataLimitFigures {
    qint32 transferred = -1;
    qint32 limit = -1;

    // Reaching the limit exactly counts as reached.
    bool reached() const { return transferred >= limit; }
};

// The designed caption of the footer label; it is the format of the figures too.
inline const QString kDataLimitFormat =
    QStringLiteral("V těchto 15 dnech bylo přeneseno %.2f MB z datového limitu, který je %.2f MB.");

// The answer cut at runs of bytes 0x01-0x20; exactly two tokens make figures.
std::optional<DataLimitFigures> parseDataLimit(const QByteArray& answer);

// A decimal integer in the signed 32-bit range, or 0 for anything else.
qint32 dataLimitNumber(const QByteArray& token);

// Bytes as megabytes (1 048 576 bytes) with two decimals and a full stop,
// whatever the user's locale, rounded to the nearest hundredth (halves away
// from zero): 1 536 000 gives "1.46".
QString megabytes(qint32 bytes);

QString dataLimitCaption(const DataLimitFigures& figures);

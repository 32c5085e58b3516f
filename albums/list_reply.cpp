/*
 * Turns a list reply into identifier and name entries, and finds an entry by name with letter case
 * ignored. The parser walks the bytes with views, so a line is not copied before its name is
 * decoded.
 */
#include "albums/list_reply.h"

#include "core/decimal_int32.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace {

// A list's identifier: a minus sign at most, and 1 to 10 digits.
constexpr DecimalInt32Rules kIdentifier{.plusSign = false, .mostDigits = 10};

} // namespace

QList<ListEntry> parseListReply(const QByteArray& reply) {
    QList<ListEntry> entries;
    // One decoder for every name: a long list must not open the converter per line.
    QStringDecoder decoder("windows-1250", QStringConverter::Flag::Default);
    const QByteArrayView rest(reply);
    qsizetype start = 0;
    for (;;) {
        // When no LF follows start, the loop ends and the bytes left are dropped.
        const qsizetype end = rest.indexOf('\n', start);
        if (end < 0)
            break;
        QByteArrayView line = rest.sliced(start, end - start);
        start = end + 1;
        // Only one CR is taken off: "5\tA\r\r" keeps one CR in the name.
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype tab = line.indexOf('\t');
        // A NUL anywhere in the line drops it, even one inside the name.
        if (tab < 0 || line.contains('\0'))
            continue;
        const std::optional<qint32> id = parseDecimalInt32(line.first(tab), kIdentifier);
        if (!id)
            continue;
        const QByteArrayView name = line.sliced(tab + 1);
        if (name.isEmpty())
            continue;
        // The name is decoded with the shared decoder, bytes after the TAB taken as they are.
        entries.append({*id, decoder.decode(name)});
    }
    return entries;
}

bool isSameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

qsizetype indexOfName(const QList<ListEntry>& entries, const QString& name) {
    // An empty name matches nothing, whatever the entries hold.
    if (name.isEmpty())
        return -1;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (isSameName(entries[i].name, name))
            return i;
    }
    return -1;
}

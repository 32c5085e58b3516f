#include "albums/list_reply.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <limits>

namespace {

// An optional minus sign and 1 to 10 digits, within the range of qint32.
bool readIdentifier(QByteArrayView text, qint32& id) {
    const bool negative = text.startsWith('-');
    const QByteArrayView digits = negative ? text.sliced(1) : text;
    if (digits.isEmpty() || digits.size() > 10)
        return false;
    qint64 value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return false;
    id = static_cast<qint32>(value);
    return true;
}

} // namespace

QList<ListEntry> parseListReply(const QByteArray& reply) {
    QList<ListEntry> entries;
    // One decoder for every name: a long list must not open the converter per line.
    QStringDecoder decoder("windows-1250", QStringConverter::Flag::Default);
    const QByteArrayView rest(reply);
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = rest.indexOf('\n', start);
        if (end < 0)
            break;
        QByteArrayView line = rest.sliced(start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype tab = line.indexOf('\t');
        qint32 id = 0;
        if (tab < 0 || line.contains('\0') || !readIdentifier(line.first(tab), id))
            continue;
        const QByteArrayView name = line.sliced(tab + 1);
        if (name.isEmpty())
            continue;
        entries.append({id, decoder.decode(name)});
    }
    return entries;
}

bool isSameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

qsizetype indexOfName(const QList<ListEntry>& entries, const QString& name) {
    if (name.isEmpty())
        return -1;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (isSameName(entries[i].name, name))
            return i;
    }
    return -1;
}

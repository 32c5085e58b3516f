#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

// One entry of the album or the category list: what the box shows and the
// identifier the service knows it by.
struct ListEntry {
    qint32 id = 0;
    QString name;

    bool operator==(const ListEntry&) const = default;
};

// Reads a list reply of the service: lines of a decimal identifier, one TAB and
// the name, each ended by LF, in Windows-1250. A last line without its LF is
// not taken (the reply may have been cut short). One CR before the LF belongs
// to the line break, not to the name.
//
// A line that cannot name an entry is passed over and the lines after it are
// still read: one without a TAB, one whose identifier is not a decimal number
// within 32 bits, one with an empty name, one holding a NUL byte.
QList<ListEntry> parseListReply(const QByteArray& reply);

// Names are the same when they differ in letter case only (Czech letters too:
// ŽĎÁR and žďár are the same name).
bool isSameName(const QString& a, const QString& b);

// Index of the first entry of that name; -1 when none has it or `name` is empty.
qsizetype indexOfName(const QList<ListEntry>& entries, const QString& name);

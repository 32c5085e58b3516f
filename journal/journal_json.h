#pragma once

#include "journal/journal.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

// The journal's values as JSON, shared by its snapshot and its changes. Every
// value read is checked; what no journal of this program holds throws
// NotAJournal, which the reader turns into a refusal of the whole.
namespace journal::json {

struct NotAJournal {};

inline void require(bool condition) {
    if (!condition)
        throw NotAJournal{};
}

QString text(const QJsonObject& o, const char* key, qsizetype maxLength);
qint64 integer(const QJsonObject& o, const char* key, qint64 lowest, qint64 highest);
qint32 int32(const QJsonObject& o, const char* key);
QJsonObject object(const QJsonValue& v);
QJsonArray array(const QJsonObject& o, const char* key);
// A value that may be missing (or null).
bool has(const QJsonObject& o, const char* key);

QString account(const QJsonObject& o, const char* key);
QString photoPath(const QJsonObject& o);
int turns(const QJsonObject& o);

QJsonObject descriptionObject(const Description& d);
Description readDescription(const QJsonValue& v);
QJsonObject askedObject(const UploadDoneAsked& a);
UploadDoneAsked readAsked(const QJsonValue& v);
QJsonObject photoObject(const Photo& p);
Photo readPhoto(const QJsonValue& v);
// The choices as keys of `o`.
void putChoices(QJsonObject& o, const Choices& c);
Choices readChoices(const QJsonObject& o);

} // namespace journal::json

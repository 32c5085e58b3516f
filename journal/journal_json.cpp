/*
 * Reads and writes the journal's photos, descriptions, upload-done requests and choices as JSON,
 * for the snapshot and the change lines alike. Every reader goes through text, integer, object or
 * array, which check type and bounds and throw NotAJournal through require. The writers leave
 * optional members out, and the readers treat a missing or null member as absent. Several bounds
 * here mirror the checks in apply, such as turns and the lowest photoId.
 */
#include "journal/journal_json.h"

#include <QDir>
#include <cmath>
#include <limits>

namespace journal::json {

namespace {

// Bounds no journal this program writes comes near: a value beyond them was
// not written by it.
constexpr qsizetype kMaxPathLength = 4096;
constexpr qsizetype kMaxNameLength = 4096;
constexpr qsizetype kMaxKeywordsLength = 64 * 1024;
constexpr qsizetype kMaxAccountLength = 1024;

QJsonObject choiceObject(const Choice& c) {
    return QJsonObject{{QStringLiteral("id"), c.id}, {QStringLiteral("name"), c.name}};
}

// A missing or null choice is no choice; one that is present must be an object with an int32 id
// and a name.
std::optional<Choice> readChoice(const QJsonObject& o, const char* key) {
    if (!has(o, key))
        return std::nullopt;
    const QJsonObject c = object(o.value(QLatin1String(key)));
    return Choice{int32(c, "id"), text(c, "name", kMaxNameLength)};
}

} // namespace

// A non-string, a string longer than maxLength, or one holding a NUL character throws.
QString text(const QJsonObject& o, const char* key, qsizetype maxLength) {
    const QJsonValue v = o.value(QLatin1String(key));
    require(v.isString());
    const QString s = v.toString();
    require(s.size() <= maxLength && !s.contains(QChar(0)));
    return s;
}

// JSON numbers arrive as doubles, so the value must be finite, whole and within the bounds before
// the cast. For example, 3.0 gives 3, while 2.5, infinity or lowest minus 1 throw.
qint64 integer(const QJsonObject& o, const char* key, qint64 lowest, qint64 highest) {
    const QJsonValue v = o.value(QLatin1String(key));
    require(v.isDouble());
    const double d = v.toDouble();
    require(std::isfinite(d) && d == std::floor(d) && d >= double(lowest) && d <= double(highest));
    return qint64(d);
}

qint32 int32(const QJsonObject& o, const char* key) {
    return qint32(
        integer(o, key, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

QJsonObject object(const QJsonValue& v) {
    require(v.isObject());
    return v.toObject();
}

QJsonArray array(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    require(v.isArray());
    return v.toArray();
}

// Null counts as missing, so an optional member may be left out or set to null.
bool has(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    return !v.isUndefined() && !v.isNull();
}

// Beyond the length check, an account must be non-empty.
QString account(const QJsonObject& o, const char* key) {
    const QString nick = text(o, key, kMaxAccountLength);
    require(!nick.isEmpty());
    return nick;
}

// A photo is read only from where the user had it: a relative path would
// name another file from another folder.
QString photoPath(const QJsonObject& o) {
    const QString path = text(o, "path", kMaxPathLength);
    require(!path.isEmpty() && QDir::isAbsolutePath(path));
    return path;
}

// The range -3 to 3 is the one apply enforces for a Turn change.
int turns(const QJsonObject& o) {
    return int(integer(o, "turns", -3, 3));
}

QJsonObject descriptionObject(const Description& d) {
    QJsonObject o{{QStringLiteral("photoId"), d.photoId},
                  {QStringLiteral("albumId"), d.albumId},
                  {QStringLiteral("categoryId"), d.categoryId},
                  {QStringLiteral("keywords"), d.keywords}};
    // The name is written only when set, and the comment only when non-empty; readDescription then
    // leaves the comment empty when its key is absent.
    if (d.name)
        o.insert(QStringLiteral("name"), *d.name);
    if (!d.comment.isEmpty())
        o.insert(QStringLiteral("comment"), d.comment);
    return o;
}

Description readDescription(const QJsonValue& v) {
    const QJsonObject o = object(v);
    Description d;
    // The lowest is 1, not 0, matching apply, which refuses a confirmation whose photoId is 0.
    d.photoId = qint32(integer(o, "photoId", 1, std::numeric_limits<qint32>::max()));
    d.albumId = int32(o, "albumId");
    d.categoryId = int32(o, "categoryId");
    d.keywords = text(o, "keywords", kMaxKeywordsLength);
    if (has(o, "name"))
        d.name = text(o, "name", kMaxNameLength);
    if (has(o, "comment"))
        d.comment = text(o, "comment", kMaxKeywordsLength);
    return d;
}

QJsonObject askedObject(const UploadDoneAsked& a) {
    // A stamp is far below 2^53: a JSON number carries it exactly.
    return QJsonObject{{QStringLiteral("stamp"), double(a.stamp)},
                       {QStringLiteral("albumId"), a.albumId}};
}

UploadDoneAsked readAsked(const QJsonValue& v) {
    const QJsonObject o = object(v);
    // The stamp is bounded to 0 to 2^40, well inside the 2^53 a double holds exactly, which
    // askedObject relies on.
    return UploadDoneAsked{integer(o, "stamp", 0, qint64(1) << 40), int32(o, "albumId")};
}

QJsonObject photoObject(const Photo& p) {
    QJsonObject o{{QStringLiteral("path"), p.path}, {QStringLiteral("turns"), p.turns}};
    if (p.uploadDoneAsked)
        o.insert(QStringLiteral("uploadDoneAsked"), askedObject(*p.uploadDoneAsked));
    if (p.confirmed)
        o.insert(QStringLiteral("confirmed"), descriptionObject(*p.confirmed));
    // Only true is written; readPhoto leaves described at its default when the key is absent.
    if (p.described)
        o.insert(QStringLiteral("described"), true);
    return o;
}

Photo readPhoto(const QJsonValue& v) {
    const QJsonObject o = object(v);
    Photo p;
    p.path = photoPath(o);
    p.turns = turns(o);
    if (has(o, "uploadDoneAsked"))
        p.uploadDoneAsked = readAsked(o.value(QStringLiteral("uploadDoneAsked")));
    if (has(o, "confirmed"))
        p.confirmed = readDescription(o.value(QStringLiteral("confirmed")));
    // Unlike members read through has, a present described must be a real bool, so null throws
    // here.
    const QJsonValue described = o.value(QStringLiteral("described"));
    if (!described.isUndefined()) {
        require(described.isBool());
        p.described = described.toBool();
    }
    // Only what the service confirmed can have been described; what it
    // confirmed is no longer in doubt.
    require(!p.described || p.confirmed);
    // apply clears the request when it confirms a photo, so a photo holding both breaks that rule
    // and is refused.
    require(!(p.confirmed && p.uploadDoneAsked));
    return p;
}

void putChoices(QJsonObject& o, const Choices& c) {
    if (c.album)
        o.insert(QStringLiteral("album"), choiceObject(*c.album));
    if (c.category)
        o.insert(QStringLiteral("category"), choiceObject(*c.category));
    // Keywords are always written, because readChoices requires them.
    o.insert(QStringLiteral("keywords"), c.keywords);
}

Choices readChoices(const QJsonObject& o) {
    return Choices{readChoice(o, "album"), readChoice(o, "category"),
                   text(o, "keywords", kMaxKeywordsLength)};
}

} // namespace journal::json

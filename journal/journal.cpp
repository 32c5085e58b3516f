#include "journal/journal.h"

#include "platform/store/durable_file.h"
#include "platform/store/file_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>

namespace journal {

namespace {

const QString kFileName = QStringLiteral("seznam-fotek.json");
const QString kSetAsideName = QStringLiteral("seznam-fotek.odlozeny.json");
const QString kLockName = QStringLiteral("seznam-fotek.lock");
const QString kFormat = QStringLiteral("snimora-nahravac seznam fotek");

// Bounds no journal this program writes comes near: a value beyond them was
// not written by it.
constexpr qsizetype kMaxPathLength = 4096;
constexpr qsizetype kMaxNameLength = 4096;
constexpr qsizetype kMaxKeywordsLength = 64 * 1024;
constexpr qsizetype kMaxAccountLength = 1024;

// --- Writing ---------------------------------------------------------------------

QJsonObject descriptionObject(const Description& d) {
    return QJsonObject{{QStringLiteral("photoId"), d.photoId},
                       {QStringLiteral("albumId"), d.albumId},
                       {QStringLiteral("categoryId"), d.categoryId},
                       {QStringLiteral("keywords"), d.keywords}};
}

QJsonObject choiceObject(const Choice& c) {
    return QJsonObject{{QStringLiteral("id"), c.id}, {QStringLiteral("name"), c.name}};
}

// --- Reading ---------------------------------------------------------------------

// Thrown by the checks below; caught once, in decode.
struct NotAJournal {};

void require(bool condition) {
    if (!condition)
        throw NotAJournal{};
}

QString text(const QJsonObject& o, const char* key, qsizetype maxLength) {
    const QJsonValue v = o.value(QLatin1String(key));
    require(v.isString());
    const QString s = v.toString();
    require(s.size() <= maxLength && !s.contains(QChar(0)));
    return s;
}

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

// A photo is read only from where the user had it: a relative path would
// name another file from another folder.
QString photoPath(const QJsonObject& o) {
    const QString path = text(o, "path", kMaxPathLength);
    require(!path.isEmpty() && QDir::isAbsolutePath(path));
    return path;
}

Description readDescription(const QJsonValue& v) {
    const QJsonObject o = object(v);
    Description d;
    d.photoId = qint32(integer(o, "photoId", 1, std::numeric_limits<qint32>::max()));
    d.albumId = int32(o, "albumId");
    d.categoryId = int32(o, "categoryId");
    d.keywords = text(o, "keywords", kMaxKeywordsLength);
    return d;
}

std::optional<Choice> readChoice(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    const QJsonObject c = object(v);
    return Choice{int32(c, "id"), text(c, "name", kMaxNameLength)};
}

Photo readPhoto(const QJsonValue& v) {
    const QJsonObject o = object(v);
    Photo p;
    p.path = photoPath(o);
    p.turns = int(integer(o, "turns", -3, 3));
    const QJsonValue confirmed = o.value(QStringLiteral("confirmed"));
    if (!confirmed.isUndefined() && !confirmed.isNull())
        p.confirmed = readDescription(confirmed);
    const QJsonValue described = o.value(QStringLiteral("described"));
    if (!described.isUndefined()) {
        require(described.isBool());
        p.described = described.toBool();
    }
    // Only what the service confirmed can have been described.
    require(!p.described || p.confirmed);
    return p;
}

Snapshot readSnapshot(const QJsonObject& root) {
    Snapshot s;
    s.account = text(root, "account", kMaxAccountLength);
    require(!s.account.isEmpty());
    for (const QJsonValue& v : array(root, "photos"))
        s.photos.append(readPhoto(v));
    for (const QJsonValue& v : array(root, "due")) {
        const QJsonObject o = object(v);
        s.due.append({photoPath(o), readDescription(o.value(QStringLiteral("description")))});
    }
    s.album = readChoice(root, "album");
    s.category = readChoice(root, "category");
    s.keywords = text(root, "keywords", kMaxKeywordsLength);
    return s;
}

} // namespace

QByteArray encode(const Snapshot& snapshot) {
    QJsonArray photos;
    for (const Photo& p : snapshot.photos) {
        QJsonObject o{{QStringLiteral("path"), p.path}, {QStringLiteral("turns"), p.turns}};
        if (p.confirmed)
            o.insert(QStringLiteral("confirmed"), descriptionObject(*p.confirmed));
        if (p.described)
            o.insert(QStringLiteral("described"), true);
        photos.append(o);
    }
    QJsonArray due;
    for (const DueDescription& d : snapshot.due)
        due.append(QJsonObject{{QStringLiteral("path"), d.path},
                               {QStringLiteral("description"), descriptionObject(d.description)}});
    QJsonObject root{{QStringLiteral("format"), kFormat},
                     {QStringLiteral("version"), kFormatVersion},
                     {QStringLiteral("account"), snapshot.account},
                     {QStringLiteral("photos"), photos},
                     {QStringLiteral("due"), due},
                     {QStringLiteral("keywords"), snapshot.keywords}};
    if (snapshot.album)
        root.insert(QStringLiteral("album"), choiceObject(*snapshot.album));
    if (snapshot.category)
        root.insert(QStringLiteral("category"), choiceObject(*snapshot.category));
    return QJsonDocument(root).toJson(QJsonDocument::Compact) + '\n';
}

Decoded decode(const QByteArray& bytes) {
    if (bytes.size() > kMaxJournalBytes)
        return {std::nullopt, Refusal::TooLarge};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {std::nullopt, Refusal::Corrupt};
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toString() != kFormat)
        return {std::nullopt, Refusal::Corrupt};
    // A newer program may have written what this one cannot read: its
    // version is looked at before anything else is.
    const QJsonValue version = root.value(QStringLiteral("version"));
    const double v = version.toDouble(-1);
    if (!version.isDouble() || v != std::floor(v) || v < 1)
        return {std::nullopt, Refusal::Corrupt};
    if (v > kFormatVersion)
        return {std::nullopt, Refusal::NewerVersion};
    try {
        return {readSnapshot(root), Refusal::None};
    } catch (const NotAJournal&) {
        return {std::nullopt, Refusal::Corrupt};
    }
}

RestorePlan planRestore(const Snapshot& snapshot) {
    RestorePlan plan;
    for (const Photo& p : snapshot.photos) {
        if (!p.confirmed)
            plan.toList.append({p.path, p.turns, std::nullopt, false});
        else if (!p.described)
            plan.due.append({p.path, *p.confirmed});
        else
            ++plan.done;
    }
    plan.due.append(snapshot.due);
    return plan;
}

// --- The file --------------------------------------------------------------------

Journal::Journal(QString folder) : folder_(std::move(folder)) {}

Journal::~Journal() = default;

QString Journal::path() const {
    return folder_ + QLatin1Char('/') + kFileName;
}

QString Journal::setAsidePath() const {
    return folder_ + QLatin1Char('/') + kSetAsideName;
}

Journal::Claim Journal::claim(QString* error) {
    if (claimed())
        return Claim::Taken;
    if (!platform::makePrivateFolder(folder_)) {
        if (error)
            *error = QDir::toNativeSeparators(folder_);
        return Claim::Failed;
    }
    platform::HeldFileLock::Outcome outcome{};
    lock_ = platform::HeldFileLock::take(folder_ + QLatin1Char('/') + kLockName, &outcome, error);
    switch (outcome) {
    case platform::HeldFileLock::Outcome::Taken:
        return Claim::Taken;
    case platform::HeldFileLock::Outcome::HeldElsewhere:
        return Claim::HeldByAnotherProgram;
    case platform::HeldFileLock::Outcome::Failed:
        break;
    }
    return Claim::Failed;
}

bool Journal::claimed() const {
    return lock_ != nullptr;
}

Found Journal::find(const QString& account) {
    Found found;
    const QFileInfo info(path());
    if (!info.exists() && !info.isSymLink())
        return found;

    Decoded decoded;
    if (info.isSymLink() || !info.isFile()) {
        decoded.refusal = Refusal::Unreadable;
    } else if (info.size() > kMaxJournalBytes) {
        decoded.refusal = Refusal::TooLarge;
    } else {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            decoded.refusal = Refusal::Unreadable;
        else
            decoded = decode(file.read(kMaxJournalBytes + 1));
    }
    if (decoded.snapshot && decoded.snapshot->account != account) {
        found.otherAccount = decoded.snapshot->account;
        decoded = {std::nullopt, Refusal::OtherAccount};
    }
    if (!decoded.snapshot) {
        found.kind = Found::Kind::SetAside;
        found.refusal = decoded.refusal;
        found.setAsidePath = setAside();
        return found;
    }
    if (decoded.snapshot->isEmpty()) {
        remove();
        return found;
    }
    found.kind = Found::Kind::Restorable;
    found.snapshot = std::move(*decoded.snapshot);
    return found;
}

bool Journal::write(const Snapshot& snapshot, QString* error) {
    if (!platform::makePrivateFolder(folder_)) {
        if (error)
            *error = QDir::toNativeSeparators(folder_);
        return false;
    }
    return platform::replaceFileDurably(path(), encode(snapshot), beforeRename, error);
}

void Journal::remove() {
    platform::removeFileDurably(path());
    platform::removeFileDurably(path() + QStringLiteral(".new"));
}

QString Journal::setAside() {
    const QString aside = setAsidePath();
    // Only an earlier refusal lies there, in the program's own folder; a
    // folder that stood in the journal's place is set aside whole too.
    if (const QFileInfo earlier(aside); earlier.isDir() && !earlier.isSymLink())
        QDir(aside).removeRecursively();
    platform::removeFileDurably(aside);
    if (!QFile::rename(path(), aside)) {
        // Whatever it is, it must not stand where the next journal goes.
        remove();
        return {};
    }
    return aside;
}

} // namespace journal

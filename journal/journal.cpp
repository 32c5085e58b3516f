/*
 * Reads, writes and sets aside the journal of the work in progress. Its first line is a JSON
 * snapshot, and each later line is one change applied to it in order; a file that is one JSON
 * object is read as a snapshot alone. planRestore sorts a trusted snapshot's photos into those to
 * list again, descriptions still owed, and finished ones. Journal owns the folder's lock and the
 * file: find reads what an earlier run left, write replaces it with a snapshot, append adds change
 * lines, and remove deletes it.
 */
#include "journal/journal.h"

#include "journal/journal_change.h"
#include "journal/journal_json.h"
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

using json::require;

// The json readers throw NotAJournal on any value out of place, and decodeSnapshot catches it. A
// version 1 due entry has no account of its own and takes the list's. A missing endedCleanly means
// false; one that is not a bool refuses the journal.
Snapshot readSnapshot(const QJsonObject& root, int version) {
    Snapshot s;
    s.account = json::account(root, "account");
    for (const QJsonValue& v : json::array(root, "photos"))
        s.photos.append(json::readPhoto(v));
    for (const QJsonValue& v : json::array(root, "due")) {
        const QJsonObject o = json::object(v);
        // Before each description kept its account, all were the list's.
        s.due.append({json::photoPath(o),
                      json::readDescription(o.value(QStringLiteral("description"))),
                      version >= 2 ? json::account(o, "account") : s.account});
    }
    s.choices = json::readChoices(root);
    const QJsonValue ended = root.value(QStringLiteral("endedCleanly"));
    if (!ended.isUndefined()) {
        require(ended.isBool());
        s.endedCleanly = ended.toBool();
    }
    return s;
}

Decoded decodeSnapshot(const QByteArray& line) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {std::nullopt, Refusal::Corrupt};
    const QJsonObject root = document.object();
    // A missing or different format string reads as empty or unequal, so the line is refused as
    // corrupt.
    if (root.value(QStringLiteral("format")).toString() != kFormat)
        return {std::nullopt, Refusal::Corrupt};
    // A newer program may have written what this one cannot read: its
    // version is looked at before anything else is.
    const QJsonValue version = root.value(QStringLiteral("version"));
    const double v = version.toDouble(-1);
    // The version must be a JSON number with no fraction and at least 1: 2.5 and "2" are corrupt,
    // and 3 is NewerVersion while kFormatVersion is 2.
    if (!version.isDouble() || v != std::floor(v) || v < 1)
        return {std::nullopt, Refusal::Corrupt};
    if (v > kFormatVersion)
        return {std::nullopt, Refusal::NewerVersion};
    try {
        return {readSnapshot(root, int(v)), Refusal::None};
    } catch (const json::NotAJournal&) {
        return {std::nullopt, Refusal::Corrupt};
    }
}

} // namespace

QByteArray encode(const Snapshot& snapshot) {
    QJsonArray photos;
    for (const Photo& p : snapshot.photos)
        photos.append(json::photoObject(p));
    QJsonArray due;
    for (const DueDescription& d : snapshot.due)
        due.append(
            QJsonObject{{QStringLiteral("path"), d.path},
                        {QStringLiteral("description"), json::descriptionObject(d.description)},
                        {QStringLiteral("account"), d.account}});
    QJsonObject root{{QStringLiteral("format"), kFormat},
                     {QStringLiteral("version"), kFormatVersion},
                     {QStringLiteral("account"), snapshot.account},
                     {QStringLiteral("photos"), photos},
                     {QStringLiteral("due"), due}};
    json::putChoices(root, snapshot.choices);
    // Written only when true, matching the reader's default of false.
    if (snapshot.endedCleanly)
        root.insert(QStringLiteral("endedCleanly"), true);
    // The trailing line feed is what decode takes as proof that the snapshot was written whole.
    return QJsonDocument(root).toJson(QJsonDocument::Compact) + '\n';
}

Decoded decode(const QByteArray& bytes) {
    // The size is checked before any parsing, so an oversized file costs nothing to refuse.
    if (bytes.size() > kMaxJournalBytes)
        return {std::nullopt, Refusal::TooLarge};
    // A snapshot alone may have been laid out anew by hand; it is read whole.
    if (QJsonParseError whole{}; QJsonDocument::fromJson(bytes, &whole).isObject() &&
                                 whole.error == QJsonParseError::NoError)
        return decodeSnapshot(bytes);
    // The snapshot is written whole or not at all: without its line feed it
    // was cut by something else, and nothing of it is trusted.
    const qsizetype end = bytes.indexOf('\n');
    if (end < 0)
        return {std::nullopt, Refusal::Corrupt};
    Decoded decoded = decodeSnapshot(bytes.left(end));
    if (!decoded.snapshot)
        return decoded;
    // Each change was flushed to the disk before anything relied on it; only
    // the last one can be cut short, by an end while it was written.
    for (qsizetype from = end + 1; from < bytes.size();) {
        const qsizetype next = bytes.indexOf('\n', from);
        // Trailing bytes with no line feed are a change cut short; they are dropped and the rest
        // stands.
        if (next < 0)
            break;
        const std::optional<Change> change = decodeChange(bytes.sliced(from, next - from));
        // One complete change that fails to decode or apply refuses the whole journal, not just
        // that change.
        if (!change || !apply(*decoded.snapshot, *change))
            return {std::nullopt, Refusal::Corrupt};
        from = next + 1;
    }
    return decoded;
}

int RestorePlan::maybeOnService() const {
    return int(std::count_if(toList.cbegin(), toList.cend(),
                             [](const Photo& p) { return p.isMaybeOnService(); }));
}

RestorePlan planRestore(const Snapshot& snapshot) {
    RestorePlan plan;
    plan.endedCleanly = snapshot.endedCleanly;
    for (const Photo& p : snapshot.photos) {
        // An unconfirmed photo goes back with its path, turns and upload-done mark; its
        // confirmation is cleared and described is false.
        if (!p.confirmed)
            plan.toList.append({p.path, p.turns, p.uploadDoneAsked, std::nullopt, false});
        else if (!p.described)
            plan.due.append({p.path, *p.confirmed, snapshot.account});
        else
            ++plan.done;
    }
    // Due entries from the snapshot come after those derived from the photos, and keep their own
    // accounts.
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
    // A second call after a success returns Taken and takes no new lock.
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
    // A dangling symlink does not exist to QFileInfo but is still looked at, so it gets set aside.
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
    // A journal that is sound but belongs to another account is still set aside, and that
    // account's nick is reported.
    if (decoded.snapshot && decoded.snapshot->account != account) {
        found.otherAccount = decoded.snapshot->account;
        decoded = {std::nullopt, Refusal::OtherAccount};
    }
    if (!decoded.snapshot) {
        found.kind = Found::Kind::SetAside;
        found.refusal = decoded.refusal;
        // Empty when the file could not be moved; setAside has removed it in that case.
        found.setAsidePath = setAside();
        return found;
    }
    if (decoded.snapshot->isEmpty()) {
        // An empty journal is deleted and the result stays Nothing.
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

bool Journal::append(const QByteArray& lines, QString* error) {
    if (beforeAppend)
        beforeAppend(lines);
    // Changes stand only after their snapshot: a journal that went meanwhile
    // is not begun again by them.
    return platform::appendLineDurably(path(), lines, error, true);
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
    // Only one set-aside journal is kept: an earlier one is replaced.
    platform::removeFileDurably(aside);
    if (!QFile::rename(path(), aside)) {
        // Whatever it is, it must not stand where the next journal goes.
        remove();
        return {};
    }
    return aside;
}

} // namespace journal

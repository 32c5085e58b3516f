#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class HeldFileLock;
}

// The journal of the work under way: the photo list, the describe step's
// choices and, during a run, what the service has confirmed and described, so
// that a program killed at any instant (or a machine whose power failed) can
// offer at its next start to put the list back without sending any photo
// twice. On the disk it is a snapshot of the whole followed by the changes
// made since, one line each (journal_keeper.h writes them). Qt Core only; the
// window says what changed and what to do with what is found.
namespace journal {

// An album or a category as the describe step chose it: found again by name
// when the lists are next fetched.
struct Choice {
    qint32 id = 0;
    QString name;
    friend bool operator==(const Choice&, const Choice&) = default;
};

// The describe step's choices for the photos of a run.
struct Choices {
    std::optional<Choice> album;
    std::optional<Choice> category;
    QString keywords;
    friend bool operator==(const Choices&, const Choices&) = default;
};

// The description a confirmed photo gets: what its run would send.
struct Description {
    qint32 photoId = 0; // the upload-done answer's identifier; never 0
    qint32 albumId = 0;
    qint32 categoryId = 0;
    QString keywords;
    // The name and comment sent; a journal of before they were kept has no
    // name, and the photo's file name stands for it.
    std::optional<QString> name;
    QString comment;
    friend bool operator==(const Description&, const Description&) = default;
};

// The upload-done request of a photo went out (or was about to) under this
// stamp: from then until its answer is read, the service may hold the photo
// without the program knowing its identifier. A photo left so (the program
// ended meanwhile, or the answer was lost and the repeat found the upload
// already finished) is "maybe on the service": it is never sent again without
// the user's yes.
struct UploadDoneAsked {
    qint64 stamp = 0; // CasovaZnacka: the request's sessid
    qint32 albumId = 0;
    friend bool operator==(const UploadDoneAsked&, const UploadDoneAsked&) = default;
};

// One photo of the list, in the list's order.
struct Photo {
    QString path;  // absolute
    int turns = 0; // the user's quarter turns, -3 ... 3
    // Set while the service may hold the photo unknown to the program; gone
    // once its answer is known (confirmed, or nothing held).
    std::optional<UploadDoneAsked> uploadDoneAsked;
    // Set once the service confirmed the photo: it must never be sent again.
    std::optional<Description> confirmed;
    bool described = false; // the description went out too (only when confirmed)

    bool isMaybeOnService() const { return uploadDoneAsked.has_value(); }
    friend bool operator==(const Photo&, const Photo&) = default;
};

// A photo the service holds whose description has not gone out yet: only the
// description is still due, under the account that sent the photo. Its file is
// not needed; the name comes from the path.
struct DueDescription {
    QString path;
    Description description;
    QString account;
    friend bool operator==(const DueDescription&, const DueDescription&) = default;
};

struct Snapshot {
    QString account; // the nick the list belongs to
    QList<Photo> photos;
    QList<DueDescription> due;
    Choices choices;
    // The program closed as it should, keeping only the descriptions it still owes.
    bool endedCleanly = false;

    // Nothing worth keeping: no photo to send and no description due.
    bool isEmpty() const { return photos.isEmpty() && due.isEmpty(); }
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// Why a journal was not trusted.
enum class Refusal {
    None,
    Unreadable,   // not a plain file, or reading failed
    TooLarge,     // larger than any journal this program writes
    Corrupt,      // truncated, not a journal, or values no journal holds
    NewerVersion, // written by a newer version of the program
    OtherAccount, // written for another account
};

// The largest journal read: far above the list of many thousand photos.
inline constexpr qint64 kMaxJournalBytes = 16 * 1024 * 1024;
inline constexpr int kFormatVersion = 2;

// The snapshot as the journal's first line (line feed included).
QByteArray encode(const Snapshot& snapshot);

struct Decoded {
    std::optional<Snapshot> snapshot;
    Refusal refusal = Refusal::None;
};
// Reads a journal's bytes: the snapshot, then each change after it. Every
// value is checked, and anything short of a journal this program writes
// refuses the whole of it, except a last change cut short (the program ended
// while writing it), which is left out: nothing relied on it yet.
Decoded decode(const QByteArray& bytes);

// What a restore does with a journal's photos: those the service never
// confirmed go back on the list in order with their turns (and, maybe on the
// service, marked so); a confirmed one not yet described gets only its
// description; a described one is done.
struct RestorePlan {
    QList<Photo> toList;
    QList<DueDescription> due;
    int done = 0;
    bool endedCleanly = false;
    bool isEmpty() const { return toList.isEmpty() && due.isEmpty(); }
    int maybeOnService() const;
};
RestorePlan planRestore(const Snapshot& snapshot);

// What the start of the program found.
struct Found {
    enum class Kind { Nothing, Restorable, SetAside };
    Kind kind = Kind::Nothing;
    Snapshot snapshot;               // Restorable
    Refusal refusal = Refusal::None; // SetAside: why
    QString setAsidePath;            // SetAside: where it lies now
    QString otherAccount;            // OtherAccount: whose it is
};

// The journal file "seznam-fotek.json" in the program's state folder.
class Journal {
public:
    explicit Journal(QString folder);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    const QString& folder() const { return folder_; }
    QString path() const;
    QString setAsidePath() const;

    // Takes the folder for this running program (a lock the kernel holds for
    // it as long as it runs). When another running program holds it, that
    // one's journal is left alone and this one keeps none. A program that
    // ended in any way holds nothing, whatever it left in the lock's file.
    enum class Claim { Taken, HeldByAnotherProgram, Failed };
    // `error`: why it failed (Failed only).
    Claim claim(QString* error = nullptr);
    bool claimed() const;

    // The journal an earlier program left when it did not end cleanly. One
    // that is not trusted (unreadable, corrupt, too large, of a newer version
    // or of another account than `account`) is moved aside, out of the way of
    // the journal this program writes. An empty one is removed.
    Found find(const QString& account);

    // Replaces the journal with a snapshot of the whole (replaceFileDurably).
    // False with `error` when it could not be written; the previous one then
    // stands as it was.
    bool write(const Snapshot& snapshot, QString* error = nullptr);
    // Appends changes (whole lines) to the journal and flushes them to the disk.
    bool append(const QByteArray& lines, QString* error = nullptr);
    // The clean end, or a journal that must not stand: nothing is left to restore.
    void remove();

    // Runs between the writing of a new snapshot and its taking the place of
    // the old one: a test ends the program there.
    std::function<void()> beforeRename;
    // Runs before changes are appended, with them: a test writes a part of
    // them and ends the program there.
    std::function<void(const QByteArray& lines)> beforeAppend;

private:
    QString setAside();

    QString folder_;
    std::unique_ptr<platform::HeldFileLock> lock_;
};

} // namespace journal

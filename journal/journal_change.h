#pragma once

#include "journal/journal.h"

#include <QByteArray>
#include <optional>

namespace journal {

// One change of the work under way, as the window makes it and as the journal
// records it after its snapshot: one line each. Photos are named by their
// place in the list at the moment of the change, so the changes replayed in
// order on the snapshot give the list as it stood after the last of them.
struct Change {
    enum class Kind {
        Add,             // photos appended to the list
        Remove,          // the photo at `index` left the list
        Turn,            // the photo at `index` now has `turns`
        Choose,          // the describe step's choices
        UploadDoneAsked, // the photo's upload-done request goes out: `asked`
        NotOnService,    // the service said it holds nothing under that stamp
        Confirmed,       // the service confirmed the photo: `description`
        Described,       // and accepted that description
        DueDone,         // the due description at `index` went out, or was given up
        Account,         // the list now belongs to `account`
    };

    Kind kind = Kind::Add;
    int index = -1;
    int turns = 0;
    QList<Photo> photos;
    Choices choices;
    UploadDoneAsked asked;
    Description description;
    QString account;

    static Change add(QList<Photo> photos);
    static Change remove(int index);
    static Change turn(int index, int turns);
    static Change choose(Choices choices);
    static Change uploadDoneAsked(int index, UploadDoneAsked asked);
    static Change notOnService(int index);
    static Change confirmed(int index, Description description);
    static Change described(int index);
    static Change dueDone(int index);
    static Change accountIs(QString account);

    friend bool operator==(const Change&, const Change&) = default;
};

// Makes the change on the snapshot. A photo that leaves the list confirmed but
// not described leaves its description due, under the list's account: it is
// never dropped by the way. False (and the snapshot as it was) when the change
// does not fit it: a place off the list, a photo described before it was
// confirmed, ...
bool apply(Snapshot& snapshot, const Change& change);

// The change as one line of the journal, line feed included.
QByteArray encodeChange(const Change& change);
// A line without its line feed; nothing when it is no change this program writes.
std::optional<Change> decodeChange(const QByteArray& line);

} // namespace journal

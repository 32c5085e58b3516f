/*
 * Builds the journal's change records, applies them to a snapshot, and turns each into one JSON
 * line and back. Each factory fills only the fields its kind uses. apply checks a change against
 * the snapshot before touching anything, so a refused change leaves the snapshot as it was.
 * encodeChange and decodeChange share kKindNames, where a name's position is its Kind value.
 * decodeChange reads through the json helpers and turns any NotAJournal they throw into no change.
 */
#include "journal/journal_change.h"

#include "journal/journal_json.h"

#include <QJsonDocument>
#include <limits>

namespace journal {

namespace {

// The names of the kinds on the disk, in the order of Change::Kind.
const std::array<QString, 10> kKindNames{
    QStringLiteral("add"),       QStringLiteral("remove"),          QStringLiteral("turn"),
    QStringLiteral("choose"),    QStringLiteral("uploadDoneAsked"), QStringLiteral("notOnService"),
    QStringLiteral("confirmed"), QStringLiteral("described"),       QStringLiteral("dueDone"),
    QStringLiteral("account"),
};

// A place counts only if it names a photo now on the list; the default index of a Change, -1,
// never does.
bool onList(const Snapshot& s, int index) {
    return index >= 0 && index < s.photos.size();
}

} // namespace

Change Change::add(QList<Photo> photos) {
    Change c;
    c.kind = Kind::Add;
    c.photos = std::move(photos);
    return c;
}

Change Change::remove(int index) {
    Change c;
    c.kind = Kind::Remove;
    c.index = index;
    return c;
}

Change Change::turn(int index, int turns) {
    Change c;
    c.kind = Kind::Turn;
    c.index = index;
    c.turns = turns;
    return c;
}

Change Change::choose(Choices choices) {
    Change c;
    c.kind = Kind::Choose;
    c.choices = std::move(choices);
    return c;
}

Change Change::uploadDoneAsked(int index, UploadDoneAsked asked) {
    Change c;
    c.kind = Kind::UploadDoneAsked;
    c.index = index;
    c.asked = asked;
    return c;
}

Change Change::notOnService(int index) {
    Change c;
    c.kind = Kind::NotOnService;
    c.index = index;
    return c;
}

Change Change::confirmed(int index, Description description) {
    Change c;
    c.kind = Kind::Confirmed;
    c.index = index;
    c.description = std::move(description);
    return c;
}

Change Change::described(int index) {
    Change c;
    c.kind = Kind::Described;
    c.index = index;
    return c;
}

Change Change::dueDone(int index) {
    Change c;
    c.kind = Kind::DueDone;
    c.index = index;
    return c;
}

Change Change::accountIs(QString account) {
    Change c;
    c.kind = Kind::Account;
    c.account = std::move(account);
    return c;
}

// Photos are named by their index at the moment of the change, so changes must be applied in the
// order they were made: after a Remove of place 0, the photo that was at 1 is at 0.
bool apply(Snapshot& s, const Change& c) {
    switch (c.kind) {
    case Change::Kind::Add:
        s.photos.append(c.photos);
        return true;
    case Change::Kind::Remove: {
        if (!onList(s, c.index))
            return false;
        const Photo& p = s.photos[c.index];
        // A confirmed but undescribed photo would take its owed description with it. It goes to
        // the due list under the account the snapshot has now, so an Account change applied
        // earlier decides the owner.
        if (p.confirmed && !p.described)
            s.due.append({p.path, *p.confirmed, s.account});
        s.photos.removeAt(c.index);
        return true;
    }
    case Change::Kind::Turn:
        // Three quarter turns either way is the same range json::turns accepts when the line is
        // read back.
        if (!onList(s, c.index) || c.turns < -3 || c.turns > 3)
            return false;
        s.photos[c.index].turns = c.turns;
        return true;
    case Change::Kind::Choose:
        s.choices = c.choices;
        return true;
    case Change::Kind::UploadDoneAsked:
        // Once the service has confirmed a photo, an upload-done request no longer applies;
        // readPhoto likewise refuses a photo holding both.
        if (!onList(s, c.index) || s.photos[c.index].confirmed)
            return false;
        s.photos[c.index].uploadDoneAsked = c.asked;
        return true;
    case Change::Kind::NotOnService:
        if (!onList(s, c.index))
            return false;
        // The photo goes back to having no request out, as if it had never been asked about.
        s.photos[c.index].uploadDoneAsked.reset();
        return true;
    case Change::Kind::Confirmed:
        // A photoId of 0 is refused here, as readDescription refuses it on reading (its lowest is
        // 1). Confirming also drops the pending request, which keeps confirmed and uploadDoneAsked
        // apart.
        if (!onList(s, c.index) || s.photos[c.index].confirmed || c.description.photoId == 0)
            return false;
        s.photos[c.index].confirmed = c.description;
        s.photos[c.index].uploadDoneAsked.reset();
        return true;
    case Change::Kind::Described:
        // Only a confirmed photo can be described, the same rule readPhoto requires.
        if (!onList(s, c.index) || !s.photos[c.index].confirmed)
            return false;
        s.photos[c.index].described = true;
        return true;
    case Change::Kind::DueDone:
        // Here the index is a place in the due list, not the photo list: with two due descriptions
        // only 0 and 1 are taken.
        if (c.index < 0 || c.index >= s.due.size())
            return false;
        s.due.removeAt(c.index);
        return true;
    case Change::Kind::Account:
        // An empty account is refused, as json::account refuses one on reading.
        if (c.account.isEmpty())
            return false;
        s.account = c.account;
        return true;
    }
    // Reached only by a kind outside the enum's listed values.
    return false;
}

QByteArray encodeChange(const Change& c) {
    // The kind's value indexes kKindNames for its name, so the array must follow the order of
    // Change::Kind.
    QJsonObject o{{QStringLiteral("do"), kKindNames[std::size_t(c.kind)]}};
    switch (c.kind) {
    case Change::Kind::Add: {
        QJsonArray photos;
        for (const Photo& p : c.photos)
            photos.append(json::photoObject(p));
        o.insert(QStringLiteral("photos"), photos);
        break;
    }
    case Change::Kind::Turn:
        o.insert(QStringLiteral("index"), c.index);
        o.insert(QStringLiteral("turns"), c.turns);
        break;
    case Change::Kind::Choose:
        // The choices become keys beside "do" rather than a nested object; readChoices reads them
        // from the same level.
        json::putChoices(o, c.choices);
        break;
    case Change::Kind::UploadDoneAsked:
        o.insert(QStringLiteral("index"), c.index);
        o.insert(QStringLiteral("asked"), json::askedObject(c.asked));
        break;
    case Change::Kind::Confirmed:
        o.insert(QStringLiteral("index"), c.index);
        o.insert(QStringLiteral("description"), json::descriptionObject(c.description));
        break;
    case Change::Kind::Account:
        o.insert(QStringLiteral("account"), c.account);
        break;
    // These kinds carry nothing but the index: Change::remove(2) gives an object with "do" set to
    // "remove" and "index" set to 2, then a line feed.
    case Change::Kind::Remove:
    case Change::Kind::NotOnService:
    case Change::Kind::Described:
    case Change::Kind::DueDone:
        o.insert(QStringLiteral("index"), c.index);
        break;
    }
    // Compact output keeps the whole change on one line, which the appended line feed ends.
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<Change> decodeChange(const QByteArray& line) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    // A line that does not parse, or parses to anything but an object, is no change.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject o = document.object();
    const auto kind =
        std::find(kKindNames.begin(), kKindNames.end(), o.value(QStringLiteral("do")).toString());
    if (kind == kKindNames.end())
        return std::nullopt;
    constexpr qint64 kMaxIndex = std::numeric_limits<int>::max();
    // Called only by the kinds that carry an index. It accepts 0 to INT_MAX, so a negative or
    // fractional index in the file throws instead of reaching apply.
    const auto index = [&o] { return int(json::integer(o, "index", 0, kMaxIndex)); };
    // Any reader meeting a value of the wrong type or out of range throws NotAJournal; it ends
    // here as no change.
    try {
        // The distance from the start of kKindNames is the Kind value, the reverse of the lookup
        // in encodeChange.
        switch (Change::Kind(kind - kKindNames.begin())) {
        case Change::Kind::Add: {
            QList<Photo> photos;
            for (const QJsonValue& v : json::array(o, "photos"))
                photos.append(json::readPhoto(v));
            return Change::add(std::move(photos));
        }
        case Change::Kind::Remove:
            return Change::remove(index());
        case Change::Kind::Turn:
            return Change::turn(index(), json::turns(o));
        case Change::Kind::Choose:
            return Change::choose(json::readChoices(o));
        case Change::Kind::UploadDoneAsked:
            return Change::uploadDoneAsked(index(),
                                           json::readAsked(o.value(QStringLiteral("asked"))));
        case Change::Kind::NotOnService:
            return Change::notOnService(index());
        case Change::Kind::Confirmed:
            return Change::confirmed(index(),
                                     json::readDescription(o.value(QStringLiteral("description"))));
        case Change::Kind::Described:
            return Change::described(index());
        case Change::Kind::DueDone:
            return Change::dueDone(index());
        case Change::Kind::Account:
            return Change::accountIs(json::account(o, "account"));
        }
    } catch (const json::NotAJournal&) {
    }
    return std::nullopt;
}

} // namespace journal

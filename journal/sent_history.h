#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace journal {

// What one account sent where: for each photo the service confirmed, a hash
// of the photo file's content, the album and the time, never the photo or its
// path. It lets the list mark a photo that was already sent to the album
// chosen, and "Dokončit" ask before sending it again. Bounded: at least the
// newest kBound sends are kept, and never more than a quarter over that. A history that cannot be
// read or written only loses the marks; nothing else depends on it.
class SentHistory {
public:
    static constexpr int kBound = 10000;
    // The length of the content hash a photo is known by (photos::otiskObsahu).
    static constexpr int kHashBytes = 16;

    // The history of `account` kept in `folder`, read at once.
    SentHistory(QString folder, QString account);

    const QString& account() const { return account_; }
    QString path() const { return path_; }
    int size() const { return int(entries_.size()); }

    // When the photo with this content hash was last sent to the album.
    std::optional<QDateTime> sentTo(const QByteArray& hash, qint32 albumId) const;
    // When it was last sent to any album.
    std::optional<QDateTime> sentAnywhere(const QByteArray& hash) const;

    // The service confirmed the photo in the album. An empty hash (the file
    // could not be read), or one of another length, records nothing.
    void record(const QByteArray& hash, qint32 albumId, const QDateTime& when);

private:
    struct Entry {
        QByteArray hash;
        qint32 albumId = 0;
        qint64 when = 0; // seconds since the epoch, UTC
    };

    void read();
    void remember(const Entry& entry);
    void rebuildIndex();
    bool rewrite();
    QByteArray header() const;

    QString account_;
    QString path_;
    bool fileUsable_ = false; // the file holds this account's header and whole lines
    QList<Entry> entries_;    // oldest first
    QHash<QByteArray, qint64> latestAnywhere_;
    QHash<QPair<QByteArray, qint32>, qint64> latestInAlbum_;
};

} // namespace journal

/*
 * Handles the upload and photo side of Storage. Uploads are first recorded as pending rows keyed
 * by session and stamp; they are later turned into photo rows, or dropped when they wait too long.
 * Each write path runs in one transaction under the storage mutex, so the limit check, the pending
 * row and the transfer record happen together. Photo reads share one column list and row reader.
 */
#include "server/storage.h"

namespace service {

namespace {

// Albums are inner-joined, so a photo is only listed with an existing album. Categories are
// left-joined, and a category_id with no matching row gives an empty name.
constexpr const char* photoColumns =
    "SELECT p.id, p.account_id, p.album_id, p.file, p.media_type, p.size, p.name, p.keywords, "
    "p.category_id, COALESCE(c.name, ''), al.access, p.created, p.comment "
    "FROM photos p JOIN albums al ON al.id = p.album_id "
    "LEFT JOIN categories c ON c.id = p.category_id ";

// Indices must follow photoColumns, where the comment is the last column, 12, not next to the
// name.
Photo photoFrom(const Statement& row) {
    Photo photo;
    photo.id = row.integer(0);
    photo.accountId = row.integer(1);
    photo.albumId = row.integer(2);
    photo.file = row.text(3);
    photo.mediaType = row.text(4);
    photo.size = row.integer(5);
    photo.name = row.text(6);
    photo.keywords = row.text(7);
    photo.categoryId = row.integer(8);
    photo.categoryName = row.text(9);
    photo.albumAccess = static_cast<AlbumAccess>(row.integer(10));
    photo.created = row.integer(11);
    photo.comment = row.text(12);
    return photo;
}

} // namespace

Storage::PutResult Storage::putPendingUpload(const PendingUpload& upload, std::int64_t now,
                                             std::int64_t limitSince, std::int64_t limitBytes) {
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    PutResult result;
    // The check counts only earlier transfers, so the upload that crosses the limit is still
    // taken. With a 100-byte limit and 90 bytes transferred, a 50-byte upload passes and brings
    // the total to 140; the next one is refused.
    if (transferredSinceLocked(upload.accountId, limitSince) >= limitBytes) {
        // A refused upload returns before any write, with taken still false.
        return result;
    }
    auto earlier =
        db_.prepare("SELECT file FROM pending_uploads WHERE session_id = ?1 AND stamp = ?2");
    // An upload repeated under the same session and stamp replaces the earlier row. The earlier
    // file name goes back to the caller.
    if (earlier.bind(1, upload.sessionId).bind(2, upload.stamp).step()) {
        result.replaced = earlier.text(0);
        db_.prepare("DELETE FROM pending_uploads WHERE session_id = ?1 AND stamp = ?2")
            .bind(1, upload.sessionId)
            .bind(2, upload.stamp)
            .run();
    }
    db_.prepare("INSERT INTO pending_uploads (session_id, stamp, account_id, album_id, file, "
                "media_type, size, created) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
        .bind(1, upload.sessionId)
        .bind(2, upload.stamp)
        .bind(3, upload.accountId)
        .bind(4, upload.albumId)
        .bind(5, upload.file)
        .bind(6, upload.mediaType)
        .bind(7, upload.size)
        .bind(8, now)
        .run();
    // The transfer is recorded whether or not an earlier upload was replaced, so the bytes of both
    // count toward the limit.
    db_.prepare("INSERT INTO transfers (account_id, bytes, at) VALUES (?1, ?2, ?3)")
        .bind(1, upload.accountId)
        .bind(2, upload.size)
        .bind(3, now)
        .run();
    transaction.commit();
    result.taken = true;
    return result;
}

std::optional<std::int64_t> Storage::finishPendingUpload(std::int64_t sessionId, std::int64_t stamp,
                                                         std::int64_t now) {
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    auto pending = db_.prepare("SELECT account_id, album_id, file, media_type, size "
                               "FROM pending_uploads WHERE session_id = ?1 AND stamp = ?2");
    if (!pending.bind(1, sessionId).bind(2, stamp).step()) {
        return std::nullopt;
    }
    // Name, comment, keywords and category take the column defaults. created is the finishing
    // time, not the upload time.
    db_.prepare("INSERT INTO photos (account_id, album_id, file, media_type, size, created) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
        .bind(1, pending.integer(0))
        .bind(2, pending.integer(1))
        .bind(3, pending.text(2))
        .bind(4, pending.text(3))
        .bind(5, pending.integer(4))
        .bind(6, now)
        .run();
    const auto photoId = db_.lastInsertId();
    // The pending row is deleted in the same transaction, so a second finish with the same key
    // finds nothing and returns empty.
    db_.prepare("DELETE FROM pending_uploads WHERE session_id = ?1 AND stamp = ?2")
        .bind(1, sessionId)
        .bind(2, stamp)
        .run();
    transaction.commit();
    return photoId;
}

std::vector<std::string> Storage::dropStalePendingUploads(std::int64_t before) {
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    std::vector<std::string> files;
    // Reading and deleting with the same condition, in one transaction and under the mutex, keeps
    // the returned list equal to the rows removed.
    auto stale = db_.prepare("SELECT file FROM pending_uploads WHERE created < ?1");
    stale.bind(1, before);
    while (stale.step()) {
        files.push_back(stale.text(0));
    }
    db_.prepare("DELETE FROM pending_uploads WHERE created < ?1").bind(1, before).run();
    transaction.commit();
    return files;
}

std::vector<std::string> Storage::knownFiles() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> files;
    // UNION ALL keeps duplicates and imposes no order.
    auto rows = db_.prepare("SELECT file FROM photos UNION ALL SELECT file FROM pending_uploads");
    while (rows.step()) {
        files.push_back(rows.text(0));
    }
    return files;
}

std::optional<Photo> Storage::photo(std::int64_t photoId) {
    auto photos = photosWhere("WHERE p.id = ?1", photoId, 1);
    return photos.empty() ? std::nullopt : std::optional<Photo>(photos.front());
}

std::optional<Photo> Storage::photoByFile(const std::string& file) {
    std::lock_guard lock(mutex_);
    // Queried directly because photosWhere binds only an integer key.
    auto row = db_.prepare(std::string(photoColumns) + "WHERE p.file = ?1");
    if (!row.bind(1, file).step()) {
        return std::nullopt;
    }
    return photoFrom(row);
}

void Storage::describePhoto(const PhotoDescription& description) {
    std::lock_guard lock(mutex_);
    // The album id is rewritten too, so this call can move a photo between albums. The
    // placeholders are numbered out of order; ?5 is the photo id.
    db_.prepare("UPDATE photos SET name = ?1, keywords = ?2, category_id = ?3, album_id = ?4, "
                "comment = ?6 WHERE id = ?5")
        .bind(1, description.name)
        .bind(2, description.keywords)
        .bind(3, description.categoryId)
        .bind(4, description.albumId)
        .bind(5, description.photoId)
        .bind(6, description.comment)
        .run();
}

std::vector<Photo> Storage::photosInAlbum(std::int64_t albumId) {
    // SQLite reads a limit of -1 as no limit, so every photo of the album is returned.
    return photosWhere("WHERE p.album_id = ?1 ORDER BY p.id", albumId, -1);
}

std::vector<Photo> Storage::newestPhotosOf(std::int64_t accountId, bool publicOnly, int limit) {
    return photosWhere(publicOnly ? "WHERE p.account_id = ?1 AND al.access = 1 ORDER BY p.id DESC"
                                  : "WHERE p.account_id = ?1 ORDER BY p.id DESC",
                       accountId, limit);
}

bool Storage::hasPhotosIn(std::int64_t accountId, AlbumAccess access) {
    std::lock_guard lock(mutex_);
    auto row = db_.prepare("SELECT 1 FROM photos p JOIN albums al ON al.id = p.album_id "
                           "WHERE p.account_id = ?1 AND al.access = ?2 LIMIT 1");
    row.bind(1, accountId).bind(2, static_cast<std::int64_t>(access));
    return row.step();
}

std::vector<Photo> Storage::newestPublicPhotos(int limit) {
    return photosWhere("WHERE al.access = ?1 ORDER BY p.id DESC",
                       static_cast<std::int64_t>(AlbumAccess::Public), limit);
}

std::vector<Photo> Storage::photosWhere(const char* condition, std::int64_t value, int limit) {
    std::lock_guard lock(mutex_);
    // The condition may use only ?1 and must not carry its own LIMIT, because ?2 is appended here.
    auto rows = db_.prepare(std::string(photoColumns) + condition + " LIMIT ?2");
    rows.bind(1, value).bind(2, static_cast<std::int64_t>(limit));
    std::vector<Photo> photos;
    while (rows.step()) {
        photos.push_back(photoFrom(rows));
    }
    return photos;
}

} // namespace service

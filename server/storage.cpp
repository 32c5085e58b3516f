/*
 * Keeps accounts, sessions, albums, categories and data-transfer records in one SQLite database
 * behind a single mutex. The constructor reads user_version to decide what to do: create the
 * schema in an empty file, upgrade a version-1 file by adding the photo comment column, or refuse
 * any other version. Each public method takes the mutex and runs its own prepared statements, so
 * calls from different threads never interleave. The Locked helper serves methods that already
 * hold the mutex.
 */
#include "server/storage.h"

namespace service {

namespace {

// 2: photos have a comment.
constexpr int schemaVersion = 2;

constexpr const char* schema = R"sql(
CREATE TABLE accounts (
    id INTEGER PRIMARY KEY,
    nick TEXT NOT NULL UNIQUE COLLATE NOCASE,
    password_hash TEXT NOT NULL,
    limit_bytes INTEGER NOT NULL
);
CREATE TABLE sessions (
    id INTEGER PRIMARY KEY,
    token_digest TEXT NOT NULL UNIQUE,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    expires INTEGER NOT NULL
);
CREATE TABLE albums (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    comment TEXT NOT NULL,
    access INTEGER NOT NULL,
    password_hash TEXT NOT NULL
);
CREATE TABLE categories (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE
);
CREATE TABLE transfers (
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    bytes INTEGER NOT NULL,
    at INTEGER NOT NULL
);
CREATE INDEX transfers_by_account ON transfers(account_id, at);
CREATE TABLE pending_uploads (
    session_id INTEGER NOT NULL,
    stamp INTEGER NOT NULL,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    album_id INTEGER NOT NULL REFERENCES albums(id) ON DELETE CASCADE,
    file TEXT NOT NULL UNIQUE,
    media_type TEXT NOT NULL,
    size INTEGER NOT NULL,
    created INTEGER NOT NULL,
    PRIMARY KEY (session_id, stamp)
);
CREATE TABLE photos (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    album_id INTEGER NOT NULL REFERENCES albums(id) ON DELETE CASCADE,
    file TEXT NOT NULL UNIQUE,
    media_type TEXT NOT NULL,
    size INTEGER NOT NULL,
    name TEXT NOT NULL DEFAULT '',
    comment TEXT NOT NULL DEFAULT '',
    keywords TEXT NOT NULL DEFAULT '',
    category_id INTEGER NOT NULL DEFAULT 0,
    created INTEGER NOT NULL
);
CREATE INDEX photos_by_album ON photos(album_id, id);
CREATE INDEX photos_by_account ON photos(account_id, id);
)sql";

// Reads an account from three consecutive columns starting at `first`, in the order id, nick,
// limit. accountByNick passes 0; useSession passes 1 because its column 0 is the session id.
Account accountFrom(const Statement& row, int first) {
    return Account{row.integer(first), row.text(first + 1), row.integer(first + 2)};
}

} // namespace

Storage::Storage(const std::string& databasePath) : db_(databasePath) {
    auto version = db_.prepare("PRAGMA user_version");
    version.step();
    const auto current = version.integer(0);
    if (current == schemaVersion) {
        return;
    }
    // A database of the service before photos had comments: its photos get an empty one.
    if (current == 1) {
        Transaction transaction(db_);
        // The new column and the raised version are committed together, so the version only
        // changes once the column exists.
        db_.execute("ALTER TABLE photos ADD COLUMN comment TEXT NOT NULL DEFAULT ''");
        db_.execute("PRAGMA user_version = " + std::to_string(schemaVersion));
        transaction.commit();
        return;
    }
    // A fresh SQLite file reports user_version 0, which is why 0 leads to creating the schema
    // below rather than to this error.
    if (current != 0) {
        throw DatabaseError("the database was written by another version of the service");
    }
    Transaction transaction(db_);
    db_.execute(schema);
    db_.execute("PRAGMA user_version = " + std::to_string(schemaVersion));
    transaction.commit();
    // Set only on this creating path; an upgraded or already current database leaves isNew()
    // false.
    isNew_ = true;
}

std::optional<std::int64_t> Storage::addAccount(const std::string& nick,
                                                const std::string& passwordHash,
                                                std::int64_t limitBytes) {
    std::lock_guard lock(mutex_);
    // nick is declared COLLATE NOCASE, so this check and the UNIQUE constraint treat nicks that
    // differ only in ASCII letter case as the same nick.
    auto taken = db_.prepare("SELECT 1 FROM accounts WHERE nick = ?1");
    // The check and the insert run under one hold of the mutex, so two threads cannot both find
    // the same nick free.
    if (taken.bind(1, nick).step()) {
        return std::nullopt;
    }
    db_.prepare("INSERT INTO accounts (nick, password_hash, limit_bytes) VALUES (?1, ?2, ?3)")
        .bind(1, nick)
        .bind(2, passwordHash)
        .bind(3, limitBytes)
        .run();
    return db_.lastInsertId();
}

std::optional<Account> Storage::accountByNick(const std::string& nick) {
    std::lock_guard lock(mutex_);
    // Matches case-insensitively through the column's NOCASE collation; the returned nick is the
    // stored spelling.
    auto row = db_.prepare("SELECT id, nick, limit_bytes FROM accounts WHERE nick = ?1");
    if (!row.bind(1, nick).step()) {
        return std::nullopt;
    }
    return accountFrom(row, 0);
}

std::optional<std::string> Storage::passwordHashOf(std::int64_t accountId) {
    std::lock_guard lock(mutex_);
    auto row = db_.prepare("SELECT password_hash FROM accounts WHERE id = ?1");
    if (!row.bind(1, accountId).step()) {
        return std::nullopt;
    }
    return row.text(0);
}

void Storage::addSession(std::int64_t accountId, const std::string& tokenDigest,
                         std::int64_t expires) {
    std::lock_guard lock(mutex_);
    db_.prepare("INSERT INTO sessions (token_digest, account_id, expires) VALUES (?1, ?2, ?3)")
        .bind(1, tokenDigest)
        .bind(2, accountId)
        .bind(3, expires)
        .run();
}

std::optional<Session> Storage::useSession(const std::string& tokenDigest, std::int64_t now,
                                           std::int64_t newExpiry) {
    std::lock_guard lock(mutex_);
    // A session counts as live only while expires is strictly greater than now; one expiring
    // exactly at now is not found.
    auto row = db_.prepare("SELECT s.id, a.id, a.nick, a.limit_bytes FROM sessions s "
                           "JOIN accounts a ON a.id = s.account_id "
                           "WHERE s.token_digest = ?1 AND s.expires > ?2");
    if (!row.bind(1, tokenDigest).bind(2, now).step()) {
        return std::nullopt;
    }
    Session session{row.integer(0), accountFrom(row, 1)};
    // The expiry is extended in the same locked call as the lookup. A session found live is
    // therefore renewed before removeExpiredSessions can run on another thread.
    db_.prepare("UPDATE sessions SET expires = ?1 WHERE id = ?2")
        .bind(1, newExpiry)
        .bind(2, session.id)
        .run();
    return session;
}

void Storage::removeExpiredSessions(std::int64_t now) {
    std::lock_guard lock(mutex_);
    // Uses <= now, the complement of useSession's > now, so every session useSession would refuse
    // at this moment is removed.
    db_.prepare("DELETE FROM sessions WHERE expires <= ?1").bind(1, now).run();
}

std::int64_t Storage::addAlbum(std::int64_t accountId, const std::string& name,
                               const std::string& comment, AlbumAccess access,
                               const std::string& passwordHash) {
    std::lock_guard lock(mutex_);
    // The access is stored as its enum number (0, 1 or 8), which albumFrom casts back.
    db_.prepare("INSERT INTO albums (account_id, name, comment, access, password_hash) "
                "VALUES (?1, ?2, ?3, ?4, ?5)")
        .bind(1, accountId)
        .bind(2, name)
        .bind(3, comment)
        .bind(4, static_cast<std::int64_t>(access))
        .bind(5, passwordHash)
        .run();
    return db_.lastInsertId();
}

namespace {

// Ends with a space so a WHERE clause can be appended directly. The inner join leaves out albums
// whose account row is missing.
constexpr const char* albumColumns =
    "SELECT al.id, al.account_id, a.nick, al.name, al.comment, al.access "
    "FROM albums al JOIN accounts a ON a.id = al.account_id ";

// Column indices follow albumColumns; changing one means changing the other.
Album albumFrom(const Statement& row) {
    return Album{row.integer(0), row.integer(1), row.text(2),
                 row.text(3),    row.text(4),    static_cast<AlbumAccess>(row.integer(5))};
}

} // namespace

std::optional<Album> Storage::album(std::int64_t albumId) {
    std::lock_guard lock(mutex_);
    auto row = db_.prepare(std::string(albumColumns) + "WHERE al.id = ?1");
    if (!row.bind(1, albumId).step()) {
        return std::nullopt;
    }
    return albumFrom(row);
}

std::string Storage::albumPasswordHash(std::int64_t albumId) {
    std::lock_guard lock(mutex_);
    auto row = db_.prepare("SELECT password_hash FROM albums WHERE id = ?1");
    // An unknown album id gives an empty string, the same result as an album stored with an empty
    // hash.
    return row.bind(1, albumId).step() ? row.text(0) : std::string();
}

std::vector<Album> Storage::albumsOf(std::int64_t accountId) {
    std::lock_guard lock(mutex_);
    auto rows = db_.prepare(std::string(albumColumns) + "WHERE al.account_id = ?1 ORDER BY al.id");
    rows.bind(1, accountId);
    std::vector<Album> albums;
    while (rows.step()) {
        albums.push_back(albumFrom(rows));
    }
    return albums;
}

std::int64_t Storage::addCategory(const std::string& name) {
    std::lock_guard lock(mutex_);
    db_.prepare("INSERT INTO categories (name) VALUES (?1)").bind(1, name).run();
    return db_.lastInsertId();
}

std::vector<Category> Storage::categories() {
    std::lock_guard lock(mutex_);
    auto rows = db_.prepare("SELECT id, name FROM categories ORDER BY id");
    std::vector<Category> result;
    while (rows.step()) {
        result.push_back(Category{rows.integer(0), rows.text(1)});
    }
    return result;
}

bool Storage::hasCategory(std::int64_t categoryId) {
    std::lock_guard lock(mutex_);
    return db_.prepare("SELECT 1 FROM categories WHERE id = ?1").bind(1, categoryId).step();
}

std::int64_t Storage::transferredSince(std::int64_t accountId, std::int64_t since) {
    std::lock_guard lock(mutex_);
    return transferredSinceLocked(accountId, since);
}

// Expects mutex_ to be held already. putPendingUpload calls it inside its own locked transaction,
// where locking the std::mutex a second time is not allowed.
std::int64_t Storage::transferredSinceLocked(std::int64_t accountId, std::int64_t since) {
    // COALESCE turns the NULL sum over no rows into 0. The window includes transfers recorded
    // exactly at `since`.
    auto row = db_.prepare(
        "SELECT COALESCE(SUM(bytes), 0) FROM transfers WHERE account_id = ?1 AND at >= ?2");
    row.bind(1, accountId).bind(2, since).step();
    return row.integer(0);
}

} // namespace service

/*
 * Thin RAII wrappers over the SQLite C API. Database opens the file with foreign keys and WAL
 * turned on and hands out Statements. A Statement binds values by 1-based index, steps through
 * rows and reads columns. Any failing call becomes a DatabaseError carrying SQLite's message.
 * Transaction begins in its constructor and rolls back in its destructor unless commit()
 * succeeded.
 */
#include "server/database.h"

#include <sqlite3.h>

namespace service {

namespace {

// db may be null; because this never returns, step() needs no return after its last call.
[[noreturn]] void fail(sqlite3* db, const char* what) {
    throw DatabaseError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

} // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    // Passing the size means the view need not be NUL-terminated; only the first statement in sql
    // is compiled.
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
        SQLITE_OK) {
        fail(db_, "prepare");
    }
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement& Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) {
        fail(db_, "bind");
    }
    return *this;
}

Statement& Statement::bind(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so value may be destroyed before step().
    if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
        fail(db_, "bind");
    }
    return *this;
}

Statement& Statement::bindNull(int index) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) {
        fail(db_, "bind");
    }
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    fail(db_, "step");
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string Statement::text(int column) const {
    // The text is fetched before its byte count, the order SQLite asks for. A NULL column gives an
    // empty string, so isNull() is what tells the two apart.
    const auto* bytes = sqlite3_column_text(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), size) : std::string();
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

Database::Database(const std::string& path) {
    // Storage serialises its callers; the full mutex only guards against a forgotten lock.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        // A failed open can still return a handle that must be closed; a null handle means
        // allocation itself failed.
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("open " + path + ": " + message);
    }
    // Another connection's lock is waited on for up to 5000 ms before a call fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    execute("PRAGMA foreign_keys = ON");
    execute("PRAGMA journal_mode = WAL");
}

Database::~Database() {
    sqlite3_close(db_);
}

void Database::execute(std::string_view sql) {
    char* error = nullptr;
    // sqlite3_exec needs NUL-terminated text, which a string_view does not promise.
    const std::string text(sql);
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DatabaseError("execute: " + message);
    }
}

std::int64_t Database::lastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

int Database::changes() const {
    return sqlite3_changes(db_);
}

Transaction::Transaction(Database& db) : db_(db) {
    // IMMEDIATE takes the write lock at once, within the busy timeout, instead of at the first
    // write.
    db_.execute("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (!done_) {
        try {
            db_.execute("ROLLBACK");
        } catch (const DatabaseError&) {
            // Nothing more can be done while unwinding.
        }
    }
}

void Transaction::commit() {
    db_.execute("COMMIT");
    // done_ is set only after COMMIT succeeds; if COMMIT throws, the destructor still tries
    // ROLLBACK.
    done_ = true;
}

} // namespace service

#pragma once

#include "server/database.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace service {

// Who may view an album; the numbers are the ones the program sends.
enum class AlbumAccess : int { Private = 0, Public = 1, Password = 8 };

struct Account {
    std::int64_t id = 0;
    std::string nick;
    std::int64_t limitBytes = 0;
};

struct Session {
    std::int64_t id = 0;
    Account account;
};

struct Album {
    std::int64_t id = 0;
    std::int64_t accountId = 0;
    std::string ownerNick;
    std::string name;
    std::string comment;
    AlbumAccess access = AlbumAccess::Private;
};

struct Category {
    std::int64_t id = 0;
    std::string name;
};

struct Photo {
    std::int64_t id = 0;
    std::int64_t accountId = 0;
    std::int64_t albumId = 0;
    std::string file; // name on disk, chosen by the server
    std::string mediaType;
    std::int64_t size = 0;
    std::string name;
    std::string comment;
    std::string keywords;
    std::int64_t categoryId = 0;
    std::string categoryName;
    AlbumAccess albumAccess = AlbumAccess::Private;
    std::int64_t created = 0;
};

struct PendingUpload {
    std::int64_t sessionId = 0;
    std::int64_t stamp = 0;
    std::int64_t accountId = 0;
    std::int64_t albumId = 0;
    std::string file;
    std::string mediaType;
    std::int64_t size = 0;
};

struct PhotoDescription {
    std::int64_t photoId = 0;
    std::int64_t albumId = 0;
    std::int64_t categoryId = 0;
    std::string name;
    std::string keywords;
    std::string comment;
};

// Everything the service keeps, in one SQLite file. All texts are UTF-8; times are Unix
// seconds. Every call is atomic and may come from any of the server's threads.
class Storage {
public:
    explicit Storage(const std::string& databasePath);

    // True when this start created the database (the demo data is added then).
    bool isNew() const { return isNew_; }

    // Accounts and sessions
    std::optional<std::int64_t> addAccount(const std::string& nick, const std::string& passwordHash,
                                           std::int64_t limitBytes);
    std::optional<Account> accountByNick(const std::string& nick);
    std::optional<std::string> passwordHashOf(std::int64_t accountId);
    void addSession(std::int64_t accountId, const std::string& tokenDigest, std::int64_t expires);
    // The session of a token that has not expired at `now`; its expiry moves to `newExpiry`.
    std::optional<Session> useSession(const std::string& tokenDigest, std::int64_t now,
                                      std::int64_t newExpiry);
    void removeExpiredSessions(std::int64_t now);

    // Albums and categories
    std::int64_t addAlbum(std::int64_t accountId, const std::string& name,
                          const std::string& comment, AlbumAccess access,
                          const std::string& passwordHash);
    std::optional<Album> album(std::int64_t albumId);
    // The hash of the password that opens a password-protected album to visitors; empty for
    // other albums.
    std::string albumPasswordHash(std::int64_t albumId);
    std::vector<Album> albumsOf(std::int64_t accountId);
    std::int64_t addCategory(const std::string& name);
    std::vector<Category> categories();
    bool hasCategory(std::int64_t categoryId);

    // Data transferred, for the 15-day limit
    std::int64_t transferredSince(std::int64_t accountId, std::int64_t since);

    // Uploads: stored pending until the upload-done request turns them into photos. An upload
    // is taken while the account's transfers since `limitSince` are below its limit; the check
    // and the record of the transfer are one step, so parallel uploads cannot all pass it.
    struct PutResult {
        bool taken = false;
        // The file of an earlier pending upload with the same key, which the caller removes.
        std::optional<std::string> replaced;
    };
    PutResult putPendingUpload(const PendingUpload& upload, std::int64_t now,
                               std::int64_t limitSince, std::int64_t limitBytes);
    // The new photo's identifier, or nothing when no upload waits under that key.
    std::optional<std::int64_t> finishPendingUpload(std::int64_t sessionId, std::int64_t stamp,
                                                    std::int64_t now);
    // Files of uploads that waited longer than until `before`; their rows are gone afterwards.
    std::vector<std::string> dropStalePendingUploads(std::int64_t before);
    // Every file that a photo or a pending upload names.
    std::vector<std::string> knownFiles();

    // Photos
    std::optional<Photo> photo(std::int64_t photoId);
    std::optional<Photo> photoByFile(const std::string& file);
    void describePhoto(const PhotoDescription& description);
    std::vector<Photo> photosInAlbum(std::int64_t albumId);
    std::vector<Photo> newestPhotosOf(std::int64_t accountId, bool publicOnly, int limit);
    // Whether any photo of the account lies in an album of that access.
    bool hasPhotosIn(std::int64_t accountId, AlbumAccess access);
    std::vector<Photo> newestPublicPhotos(int limit);

private:
    std::int64_t transferredSinceLocked(std::int64_t accountId, std::int64_t since);
    std::vector<Photo> photosWhere(const char* condition, std::int64_t value, int limit);

    std::mutex mutex_;
    Database db_;
    bool isNew_ = false;
};

} // namespace service

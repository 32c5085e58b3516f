/*
 * Grants and checks access to password-protected albums through a cookie named after the album.
 * grantValue digests the cookie name and the album's password hash with a random key made once per
 * process. albumGrantCookie hands out that value, and hasAlbumGrant recomputes it and compares it
 * with what cookieValue finds in the request.
 */
#include "server/album_access.h"

#include <sodium.h>

#include <array>
#include <string_view>

namespace service {

namespace {

using GrantKey = std::array<unsigned char, crypto_generichash_KEYBYTES>;

const GrantKey& grantKey() {
    // The static is set up once, on first use, so every grant of one process shares a key.
    static const GrantKey key = [] {
        GrantKey k;
        randombytes_buf(k.data(), k.size());
        return k;
    }();
    return key;
}

std::string cookieName(std::int64_t albumId) {
    return "album" + std::to_string(albumId);
}

// Digesting the name and the hash together ties a grant to both the album and its current password
// hash, so a new password makes older cookies fail.
std::string grantValue(std::int64_t albumId, const std::string& passwordHash) {
    const std::string subject = cookieName(albumId) + '\n' + passwordHash;
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest,
                       reinterpret_cast<const unsigned char*>(subject.data()), subject.size(),
                       grantKey().data(), grantKey().size());
    char hex[sizeof digest * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

// The value of one cookie of the request's Cookie headers, or empty.
std::string cookieValue(const Request& request, const std::string& name) {
    for (const auto& [header, value] : request.headers) {
        if (!equalsIgnoringCase(header, "Cookie")) {
            continue;
        }
        std::string_view rest = value;
        while (!rest.empty()) {
            // find gives npos when no ';' is left, and min turns that into the end of the text;
            // the next line then steps past the ';' without running beyond the last pair.
            const std::size_t end = std::min(rest.find(';'), rest.size());
            std::string_view pair = rest.substr(0, end);
            rest.remove_prefix(std::min(end + 1, rest.size()));
            while (!pair.empty() && pair.front() == ' ') {
                pair.remove_prefix(1);
            }
            const std::size_t equals = pair.find('=');
            // The name must match exactly, so album1 is not found in "album12=..."; the first
            // match in any Cookie header wins.
            if (equals != std::string_view::npos && pair.substr(0, equals) == name) {
                return std::string(pair.substr(equals + 1));
            }
        }
    }
    return {};
}

} // namespace

std::string albumGrantCookie(std::int64_t albumId, const std::string& passwordHash) {
    return cookieName(albumId) + "=" + grantValue(albumId, passwordHash);
}

bool hasAlbumGrant(const Request& request, std::int64_t albumId, const std::string& passwordHash) {
    // An empty hash never grants access, whatever cookie is sent.
    if (passwordHash.empty()) {
        return false;
    }
    const std::string presented = cookieValue(request, cookieName(albumId));
    const std::string expected = grantValue(albumId, passwordHash);
    // The sizes are compared first because sodium_memcmp compares a fixed length; it takes the
    // same time whichever bytes differ.
    return presented.size() == expected.size() &&
           sodium_memcmp(presented.data(), expected.data(), expected.size()) == 0;
}

bool visitorMaySee(Storage& storage, const Request& request, std::int64_t albumId,
                   AlbumAccess access) {
    switch (access) {
    case AlbumAccess::Public:
        return true;
    case AlbumAccess::Password:
        return hasAlbumGrant(request, albumId, storage.albumPasswordHash(albumId));
    case AlbumAccess::Private:
        break;
    }
    return false;
}

} // namespace service

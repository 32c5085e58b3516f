#pragma once

#include "server/storage.h"

#include "server/http_message.h"

#include <cstdint>
#include <string>

namespace service {

// Visitors of a password-protected album. The right password grants the album to the
// visitor's browser through a cookie that names the album and carries a keyed digest of it
// and of its password hash, so the service keeps nothing per visitor; the key lives only
// as long as the process, so grants end with a restart.

// The name=value of the cookie that grants the album.
std::string albumGrantCookie(std::int64_t albumId, const std::string& passwordHash);

// True when the request carries the cookie of the album with its current password hash.
bool hasAlbumGrant(const Request& request, std::int64_t albumId, const std::string& passwordHash);

// Whether a visitor (no session) may see the album: a public one always, a password-protected
// one with its grant, a private one never.
bool visitorMaySee(Storage& storage, const Request& request, std::int64_t albumId,
                   AlbumAccess access);

} // namespace service

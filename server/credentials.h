#pragma once

#include <string>
#include <string_view>

namespace service {

// Call once before anything below; throws when libsodium cannot start.
void initialiseCrypto();

// A self-describing Argon2id hash string (salt and cost included).
std::string hashPassword(std::string_view password);
bool verifyPassword(const std::string& hash, std::string_view password);
// Spends about the time of a real check, so that an unknown nick answers like a wrong password.
void spendPasswordCheckTime(std::string_view password);

// Random, lower-case hexadecimal; 16 bytes give 32 characters.
std::string randomHex(std::size_t bytes);
// What the database keeps of a session token: a leaked database does not hand out sessions.
std::string tokenDigest(std::string_view token);

} // namespace service

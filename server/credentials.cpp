/*
 * Wraps libsodium: password hashes in its self-describing string format at interactive cost,
 * checks against them, random hexadecimal strings and unkeyed digests of tokens.
 * initialiseCrypto() must succeed before any other call.
 */
#include "server/credentials.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace service {

namespace {

std::string toHex(const unsigned char* bytes, std::size_t size) {
    // sodium_bin2hex writes two characters per byte plus a terminating NUL; the NUL is dropped
    // after, so 16 bytes use a 33-byte buffer and give 32 characters.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

} // namespace

void initialiseCrypto() {
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium could not be initialised");
    }
}

std::string hashPassword(std::string_view password) {
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        throw std::runtime_error("out of memory while hashing a password");
    }
    // The hash buffer holds a NUL-terminated string, so it converts straight to std::string.
    return hash;
}

bool verifyPassword(const std::string& hash, std::string_view password) {
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void spendPasswordCheckTime(std::string_view password) {
    // Hashed once, on the first call; later calls only run a verify, with the same cost as a real
    // check, and the result is ignored.
    static const std::string decoy = hashPassword("decoy password of no account");
    verifyPassword(decoy, password);
}

std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    randombytes_buf(buffer.data(), buffer.size());
    return toHex(buffer.data(), buffer.size());
}

std::string tokenDigest(std::string_view token) {
    unsigned char digest[crypto_generichash_BYTES];
    // No key is passed, so the same token always gives the same digest, and
    // crypto_generichash_BYTES bytes become twice as many hex characters.
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()),
                       token.size(), nullptr, 0);
    return toHex(digest, sizeof digest);
}

} // namespace service

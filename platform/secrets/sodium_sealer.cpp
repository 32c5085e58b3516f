/*
 * Implements SecretSealer with libsodium's secretbox, along with the wiping and random filling of
 * SealingKey. The constructor runs sodium_init once and wraps each key place in a Place that
 * caches its lookup for the run. seal walks the places in order, makes a key where a place answers
 * Absent, and seals with the first key found. unseal tries the key of every place that yields one.
 * Both share the same cached answers, so a key made by seal is the one unseal later sees.
 */
#include "platform/secrets/sodium_sealer.h"

#include <sodium.h>

namespace platform {

namespace {

constexpr qsizetype kNonceSize = crypto_secretbox_NONCEBYTES;
constexpr qsizetype kMacSize = crypto_secretbox_MACBYTES;
// The version byte plus the nonce; with libsodium's 24-byte nonce this is 25, so even an empty
// secret seals to 25 + 16 = 41 bytes.
constexpr qsizetype kHeaderSize = 1 + kNonceSize;

const QString kNoSodium =
    QStringLiteral("Knihovnu pro šifrování (libsodium) se nepodařilo připravit.");
const QString kNoPlace = QStringLiteral("Není kde uložit klíč k heslům.");

// libsodium takes unsigned char pointers; the non-const overload goes through data(), which
// detaches shared Qt storage before it is written.
auto* bytes(QByteArray& array) {
    return reinterpret_cast<unsigned char*>(array.data());
}
const auto* bytes(const QByteArray& array) {
    return reinterpret_cast<const unsigned char*>(array.constData());
}

} // namespace

// sodium_memzero is not optimised away like a plain memset may be; each copy made by the defaulted
// copy members wipes its own bytes.
SealingKey::~SealingKey() {
    sodium_memzero(bytes_.data(), bytes_.size());
}

SealingKey SealingKey::random() {
    SealingKey key;
    randombytes_buf(key.data(), kSealingKeySize);
    return key;
}

SodiumSealer::SodiumSealer(std::vector<std::unique_ptr<SealingKeySource>> places)
    : ready_(sodium_init() >= 0) {
    for (auto& source : places)
        places_.push_back({std::move(source), std::nullopt});
}

// Found and Unavailable stick for the run, so a keyring that timed out once is not asked again;
// Absent is not stored.
KeyLookup SodiumSealer::lookUp(Place& place) {
    if (place.answer)
        return *place.answer;
    KeyLookup lookup = place.source->find();
    if (lookup.state != KeyLookup::State::Absent)
        place.answer = lookup;
    return lookup;
}

SealResult SodiumSealer::seal(const QByteArray& secret) {
    if (!ready_)
        return {{}, kNoSodium};
    // Kept when there are no places at all; otherwise it ends as the reason given by the last
    // place that could not give a key.
    QString error = kNoPlace;
    for (Place& place : places_) {
        KeyLookup lookup = lookUp(place);
        if (lookup.state == KeyLookup::State::Absent) {
            // The outcome of create is cached, Found or Unavailable alike, so a failing place is
            // not asked to create again in this run.
            lookup = place.source->create();
            place.answer = lookup;
        }
        if (lookup.state != KeyLookup::State::Found) {
            error = lookup.error;
            continue;
        }
        // For a 10-byte secret: 25 header + 16 MAC + 10 = 51 bytes; crypto_secretbox_easy writes
        // the MAC and ciphertext from offset 25 on.
        QByteArray sealed(kHeaderSize + kMacSize + secret.size(), Qt::Uninitialized);
        sealed[0] = static_cast<char>(kFormVersion);
        unsigned char* nonce = bytes(sealed) + 1;
        randombytes_buf(nonce, kNonceSize);
        crypto_secretbox_easy(bytes(sealed) + kHeaderSize, bytes(secret),
                              static_cast<unsigned long long>(secret.size()), nonce,
                              lookup.key.data());
        return {sealed, {}};
    }
    return {{}, error};
}

std::optional<QByteArray> SodiumSealer::unseal(const QByteArray& sealed) {
    // Anything shorter than 41 bytes cannot hold the header and MAC.
    if (!ready_ || sealed.size() < kHeaderSize + kMacSize ||
        static_cast<unsigned char>(sealed.at(0)) != kFormVersion)
        return std::nullopt;
    const unsigned char* nonce = bytes(sealed) + 1;
    const qsizetype boxSize = sealed.size() - kHeaderSize;
    // For 51 sealed bytes: box of 26, secret of 10.
    QByteArray secret(boxSize - kMacSize, Qt::Uninitialized);
    for (Place& place : places_) {
        const KeyLookup lookup = lookUp(place);
        if (lookup.state != KeyLookup::State::Found)
            continue;
        // Returns nonzero for a wrong key or altered bytes, and the next place is tried.
        if (crypto_secretbox_open_easy(bytes(secret), bytes(sealed) + kHeaderSize,
                                       static_cast<unsigned long long>(boxSize), nonce,
                                       lookup.key.data()) == 0)
            return secret;
    }
    return std::nullopt;
}

} // namespace platform

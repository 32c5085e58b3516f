#pragma once

#include "platform/secrets/sealing_key.h"
#include "platform/secrets/secret_sealer.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {

// Seals with libsodium's secretbox (XSalsa20-Poly1305) under a 32-byte key
// kept by the first of the given places that answers. Sealed bytes are
//
//     version (1 byte, 0x01) | nonce (24 random bytes) | MAC (16) | ciphertext
//
// so that the form can change later without misreading older values.
// Unsealing tries the key of every place that holds one, so a value sealed
// while the keyring was away still opens from the key file.
class SodiumSealer final : public SecretSealer {
public:
    static constexpr unsigned char kFormVersion = 1;

    explicit SodiumSealer(std::vector<std::unique_ptr<SealingKeySource>> places);

    SealResult seal(const QByteArray& secret) override;
    std::optional<QByteArray> unseal(const QByteArray& sealed) override;

private:
    struct Place {
        std::unique_ptr<SealingKeySource> source;
        // What the place said, kept for the run so a slow keyring is asked once;
        // "no key yet" is asked again, since sealing may make one.
        std::optional<KeyLookup> answer;
    };

    KeyLookup lookUp(Place& place);

    std::vector<Place> places_;
    bool ready_ = false;
};

} // namespace platform

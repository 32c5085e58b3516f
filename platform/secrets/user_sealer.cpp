/*
 * Assembles the sealers the program uses: the user's, with the keyring tried before the key file,
 * and a run-only one over a MemoryKeySource.
 */
#include "platform/secrets/user_sealer.h"

#include "platform/secrets/key_file_source.h"
#include "platform/secrets/keyring_key_source.h"
#include "platform/secrets/memory_key_source.h"
#include "platform/secrets/sodium_sealer.h"

namespace platform {

std::vector<std::unique_ptr<SealingKeySource>>
userKeyPlaces(const QProcessEnvironment& environment) {
    std::vector<std::unique_ptr<SealingKeySource>> places;
    // Only the exact value "file" leaves the keyring out; unset or any other value keeps it first.
    if (environment.value(QStringLiteral("SNIMORA_KEY_STORE")) != u"file")
        places.push_back(std::make_unique<KeyringKeySource>());
    // The key file is always added last, so it takes over whenever the keyring is away or left
    // out.
    places.push_back(std::make_unique<KeyFileSource>(KeyFileSource::defaultPath()));
    return places;
}

std::unique_ptr<SecretSealer> makeUserSealer() {
    return std::make_unique<SodiumSealer>(userKeyPlaces());
}

std::unique_ptr<SecretSealer> makeRunOnlySealer() {
    std::vector<std::unique_ptr<SealingKeySource>> places;
    places.push_back(std::make_unique<MemoryKeySource>());
    return std::make_unique<SodiumSealer>(std::move(places));
}

} // namespace platform

#include "platform/secrets/user_sealer.h"

#include "platform/secrets/key_file_source.h"
#include "platform/secrets/memory_key_source.h"
#include "platform/secrets/sodium_sealer.h"

namespace platform {

std::unique_ptr<SecretSealer> makeUserSealer() {
    std::vector<std::unique_ptr<SealingKeySource>> places;
    places.push_back(std::make_unique<KeyFileSource>(KeyFileSource::defaultPath()));
    return std::make_unique<SodiumSealer>(std::move(places));
}

std::unique_ptr<SecretSealer> makeRunOnlySealer() {
    std::vector<std::unique_ptr<SealingKeySource>> places;
    places.push_back(std::make_unique<MemoryKeySource>());
    return std::make_unique<SodiumSealer>(std::move(places));
}

} // namespace platform

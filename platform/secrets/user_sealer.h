#pragma once

#include "platform/secrets/secret_sealer.h"

#include <memory>

namespace platform {

// What the program seals the user's passwords with: the key in the key file
// of the user's data folder (KeyFileSource::defaultPath()).
std::unique_ptr<SecretSealer> makeUserSealer();

// A sealer whose key lives only while the program runs (MemoryKeySource):
// for tests and tools that must not touch the user's keys.
std::unique_ptr<SecretSealer> makeRunOnlySealer();

} // namespace platform

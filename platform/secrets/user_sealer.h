#pragma once

#include "platform/secrets/sealing_key.h"
#include "platform/secrets/secret_sealer.h"

#include <QProcessEnvironment>
#include <memory>
#include <vector>

namespace platform {

// Where the user's key is kept, in the order they are tried: the desktop's
// keyring when it answers, else the key file of the user's data folder
// (KeyFileSource::defaultPath()). SNIMORA_KEY_STORE=file leaves the keyring
// out (the tests do, so that they never wait for or write to a real one).
std::vector<std::unique_ptr<SealingKeySource>>
userKeyPlaces(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// What the program seals the user's passwords with: the key of userKeyPlaces().
std::unique_ptr<SecretSealer> makeUserSealer();

// A sealer whose key lives only while the program runs (MemoryKeySource):
// for tests and tools that must not touch the user's keys.
std::unique_ptr<SecretSealer> makeRunOnlySealer();

} // namespace platform

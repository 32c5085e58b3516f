#pragma once

#include "platform/secrets/sealing_key.h"

#include <optional>

namespace platform {

// A key that lives only while the program runs: for tests, and for tools that
// must not touch the user's keys. What it seals cannot be read after the end.
class MemoryKeySource final : public SealingKeySource {
public:
    KeyLookup find() override { return key_ ? KeyLookup::found(*key_) : KeyLookup::absent(); }
    KeyLookup create() override {
        key_ = SealingKey::random();
        return KeyLookup::found(*key_);
    }

private:
    std::optional<SealingKey> key_;
};

} // namespace platform

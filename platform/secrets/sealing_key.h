#pragma once

#include <QString>
#include <array>
#include <cstddef>

// The key that seals the user's secrets, and the places that keep it.
namespace platform {

inline constexpr std::size_t kSealingKeySize = 32;

// Key bytes that are wiped when they go.
class SealingKey {
public:
    SealingKey() = default;
    ~SealingKey();
    SealingKey(const SealingKey& other) = default;
    SealingKey& operator=(const SealingKey& other) = default;

    unsigned char* data() { return bytes_.data(); }
    const unsigned char* data() const { return bytes_.data(); }

    static SealingKey random();

private:
    std::array<unsigned char, kSealingKeySize> bytes_{};
};

struct KeyLookup {
    enum class State {
        Found,      // key holds the stored key
        Absent,     // the place answers and holds no key yet: one may be made
        Unavailable // the place does not answer, or what it holds must not be used
    };

    State state = State::Unavailable;
    SealingKey key;
    QString error; // for Unavailable: why, in words for the user

    static KeyLookup found(const SealingKey& key) { return {State::Found, key, {}}; }
    static KeyLookup absent() { return {State::Absent, {}, {}}; }
    static KeyLookup unavailable(const QString& why) { return {State::Unavailable, {}, why}; }
};

// One place that can keep the key: the desktop's keyring, a key file.
class SealingKeySource {
public:
    virtual ~SealingKeySource() = default;

    virtual KeyLookup find() = 0;
    // Stores a new random key and returns it (Found), or says why it could not.
    virtual KeyLookup create() = 0;
};

} // namespace platform

/*
 * Computes 128-bit XXH3 hashes, either incrementally through add() and result() or in one go
 * through of(). Both return the canonical digest bytes, whose byte order does not depend on the
 * machine. If the state cannot be created or reset, xxh stays null: add() then does nothing and
 * result() returns an empty array.
 */
#include "platform/hash/file_hash.h"

#include <xxhash.h>

namespace platform {
namespace {

QByteArray canonical(XXH128_hash_t hash) {
    XXH128_canonical_t bytes;
    XXH128_canonicalFromHash(&bytes, hash);
    // The assertion ties FileHash::kBytes to the canonical digest's size, so the copy below can
    // never read past it.
    static_assert(sizeof bytes.digest == FileHash::kBytes);
    return QByteArray(reinterpret_cast<const char*>(bytes.digest), FileHash::kBytes);
}

} // namespace

struct FileHash::State {
    XXH3_state_t* xxh = XXH3_createState();
    ~State() { XXH3_freeState(xxh); }
};

FileHash::FileHash() : state_(std::make_unique<State>()) {
    if (state_->xxh && XXH3_128bits_reset(state_->xxh) != XXH_OK) {
        XXH3_freeState(state_->xxh);
        state_->xxh = nullptr;
    }
}

FileHash::~FileHash() = default;

void FileHash::add(QByteArrayView bytes) {
    if (state_->xxh && !bytes.isEmpty())
        XXH3_128bits_update(state_->xxh, bytes.data(), std::size_t(bytes.size()));
}

// result() does not end the stream, so more add() calls may follow and a later result() covers all
// the bytes.
QByteArray FileHash::result() const {
    if (!state_->xxh)
        return {};
    return canonical(XXH3_128bits_digest(state_->xxh));
}

QByteArray FileHash::of(QByteArrayView bytes) {
    return canonical(XXH3_128bits(bytes.data(), std::size_t(bytes.size())));
}

} // namespace platform

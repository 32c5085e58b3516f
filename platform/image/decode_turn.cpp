/*
 * Serialises large decodes on one process-wide mutex; a DecodeTurn below kLargeDecodeBytes never
 * locks, and the lock ends with the object.
 */
#include "platform/image/decode_turn.h"

namespace platform {
namespace {

std::mutex& largeDecodes() {
    static std::mutex turn;
    return turn;
}

} // namespace

DecodeTurn::DecodeTurn(std::int64_t bytes) {
    if (bytes >= kLargeDecodeBytes)
        turn_ = std::unique_lock(largeDecodes());
}

} // namespace platform

#include "photos/extended_arithmetic.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace photos {
namespace {

// A positive value significand * 2^exponent; the significand has its top bit
// set (64 significant bits), or is 0 for zero.
struct Extended {
    std::uint64_t significand = 0;
    int exponent = 0;
};

// Rounds significand + fraction to nearest, ties to even, where the fraction
// is compared with one half as `half` (-1 below, 0 exactly, 1 above).
Extended roundedUp(Extended value, int half) {
    const bool up = half > 0 || (half == 0 && (value.significand & 1u));
    if (up && ++value.significand == 0) { // carried out of the top bit
        value.significand = std::uint64_t(1) << 63;
        ++value.exponent;
    }
    return value;
}

// numerator / denominator (both below 2^32, denominator not 0), rounded.
Extended quotient(std::uint64_t numerator, std::uint64_t denominator) {
    if (numerator == 0)
        return {};
    // Scale so that denominator <= numerator < 2 * denominator: the first
    // quotient bit is then 1 and stands for 2^exponent.
    int exponent = 0;
    while (numerator >= 2 * denominator) {
        denominator <<= 1;
        ++exponent;
    }
    while (numerator < denominator) {
        numerator <<= 1;
        --exponent;
    }
    Extended result{0, exponent - 63};
    for (int bit = 0; bit < 64; ++bit) {
        result.significand <<= 1;
        if (numerator >= denominator) {
            numerator -= denominator;
            result.significand |= 1u;
        }
        numerator <<= 1; // twice the remainder, ready for the next bit
    }
    // numerator now is twice the remainder: compare it with the denominator.
    const int half = numerator > denominator ? 1 : numerator == denominator ? 0 : -1;
    return roundedUp(result, half);
}

// value * factor (factor below 2^32), rounded to 64 significant bits.
Extended product(Extended value, std::uint64_t factor) {
    if (value.significand == 0 || factor == 0)
        return {};
    // The exact product as high:low 128 bits, from 32-bit halves.
    const std::uint64_t lowPart = (value.significand & 0xffffffffu) * factor;
    const std::uint64_t highPart = (value.significand >> 32) * factor;
    std::uint64_t low = lowPart + (highPart << 32);
    std::uint64_t high = (highPart >> 32) + (low < lowPart ? 1 : 0);
    if (high == 0)
        return {low, value.exponent}; // at most 64 bits: exact (top bit may be clear)
    int shift = 0;
    for (std::uint64_t h = high; h != 0; h >>= 1)
        ++shift;
    // Drop `shift` low bits into the rounding decision.
    const std::uint64_t dropped = low & ((std::uint64_t(1) << shift) - 1);
    const std::uint64_t halfWay = std::uint64_t(1) << (shift - 1);
    const int half = dropped > halfWay ? 1 : dropped == halfWay ? 0 : -1;
    const Extended kept{(high << (64 - shift)) | (low >> shift), value.exponent + shift};
    return roundedUp(kept, half);
}

// Truncated toward zero; the values here are far below 2^63.
std::int64_t truncated(Extended value) {
    if (value.exponent >= 0)
        return value.exponent >= 63 ? std::numeric_limits<std::int64_t>::max()
                                    : std::int64_t(value.significand << value.exponent);
    return value.exponent <= -64 ? 0 : std::int64_t(value.significand >> -value.exponent);
}

} // namespace

int truncatedExtendedScale(int limit, int side, int other) {
    if (side == 0)
        return 0;
    const bool negative = ((limit < 0) != (side < 0)) != (other < 0);
    const auto magnitude = [](int v) { return std::uint64_t(std::llabs(std::int64_t(v))); };
    const std::int64_t result =
        truncated(product(quotient(magnitude(limit), magnitude(side)), magnitude(other)));
    constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();
    const std::int64_t clamped = result > kIntMax ? kIntMax : result;
    return int(negative ? -clamped : clamped);
}

} // namespace photos

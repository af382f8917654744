/*
 * Expands a 64-bit seed into four state words and advances them on every draw. The float and
 * integer helpers both take their numbers from nextU32, so they share one sequence; intInRange
 * draws nothing when hi <= lo.
 */
#include "engine/core/Random.h"

namespace engine {

namespace {
std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint32_t rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
}  // namespace

void Random::seed_with(std::uint64_t seed) {
    std::uint64_t x = seed;
    const std::uint64_t a = splitmix64(x);
    const std::uint64_t b = splitmix64(x);
    s_[0] = static_cast<std::uint32_t>(a);
    s_[1] = static_cast<std::uint32_t>(a >> 32);
    s_[2] = static_cast<std::uint32_t>(b);
    s_[3] = static_cast<std::uint32_t>(b >> 32);
    // An all-zero state would stay zero for ever, as xors, shifts and rotations cannot leave it.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t Random::nextU32() {
    const std::uint32_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

float Random::uniform01() {
    return static_cast<float>(nextU32() >> 8) / 16777215.0f;
}

int Random::intInRange(int lo, int hi) {
    if (hi <= lo) return lo;
    // 64-bit arithmetic keeps hi - lo from overflowing. For 3..7 the span is 5, so a draw of 12
    // gives 3 + 2 = 5.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    return lo + static_cast<int>(nextU32() % span);
}

}  // namespace engine

/*
 * Steps a 64-bit linear congruential state and scrambles the value from before the step into 32
 * output bits.
 */
#include "engine/base/Random.h"

namespace eng {

void Random::seed(uint64_t seed, uint64_t stream) {
    state_ = 0;
    // Forced odd, as the generator's full period requires: stream 54 gives 109.
    inc_ = (stream << 1u) | 1u;
    next();
    state_ += seed;
    next();
}

uint32_t Random::next() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // The mask turns a shift by 32, undefined when rot is 0, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

Random& Random::shared() {
    static Random r;
    return r;
}

}  // namespace eng

// The game's own random generator. A C library's rand() differs from one
// platform to the next (desktop, browser, phone), so the same seed would deal other
// boards; this one is PCG32 (XSH-RR, 64-bit state, O'Neill's reference) on a fixed
// stream, and gives the same numbers everywhere.
#pragma once
#include <cstdint>

namespace eng {

class Random {
public:
    // The largest draw(): draws have the 31 bits a glibc rand() has, so the mappings
    // from a draw to a result (x 2^-31) keep their meaning.
    static constexpr int kDrawMax = 0x7fffffff;

    explicit Random(uint64_t seed = 1) { this->seed(seed); }
    Random(uint64_t seed, uint64_t stream) { this->seed(seed, stream); }

    void seed(uint64_t seed) { this->seed(seed, kStream); }
    void seed(uint64_t seed, uint64_t stream);
    // The next 32 bits of the sequence.
    uint32_t next();
    // 0 .. kDrawMax: the top 31 bits of next().
    int draw() { return static_cast<int>(next() >> 1); }

    // The process-wide generator every draw of the game takes from. Seeded with 1
    // until someone seeds it (`--seed N` once at start). Main thread only.
    static Random& shared();

    bool operator==(const Random& o) const { return state_ == o.state_ && inc_ == o.inc_; }
    bool operator!=(const Random& o) const { return !(*this == o); }

private:
    static constexpr uint64_t kStream = 54;
    uint64_t state_ = 0;
    uint64_t inc_ = 1;
};

}  // namespace eng

/*
 * Pins the generator's output to fixed numbers, so a change to seeding or stepping shows up at
 * once. The helpers take a generator by value and collect its outputs, which the tests compare
 * with constants or with a second generator.
 */
#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Works on a copy, so the caller's generator does not advance.
std::vector<uint32_t> nexts(eng::Random r, int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(r.next());
    return out;
}

std::vector<int> draws(eng::Random r, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(r.draw());
    return out;
}

// The first outputs of O'Neill's reference pcg32 for initstate 42, initseq 54.
TEST(Random, MatchesTheReferencePcg32) {
    EXPECT_EQ(nexts(eng::Random(42, 54), 6), (std::vector<uint32_t>{0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                                                    0x83d2f293, 0xbfa4784b, 0xcbed606e}));
}

// The game's own sequences: a seed must deal the same boards on every platform.
TEST(Random, SeededSequencesAreFixed) {
    struct Case {
        uint64_t seed;
        std::vector<int> want;
    };
    const Case cases[] = {
        {1, {1303768788, 102301220, 1733033079, 1091961322, 1243563641, 230354673}},
        {20240601, {310174551, 1330596801, 1820950439}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(draws(eng::Random(c.seed), static_cast<int>(c.want.size())), c.want) << c.seed;
}

TEST(Random, UnseededRunsAsSeededWithOneAndReseedingRestarts) {
    EXPECT_EQ(eng::Random(), eng::Random(1));
    eng::Random r(7);
    const std::vector<int> first = draws(r, 5);
    // Moves the generator itself on, so the equality below can only come from reseeding.
    for (int i = 0; i < 100; ++i) r.next();
    r.seed(7);
    EXPECT_EQ(draws(r, 5), first);
    EXPECT_NE(draws(eng::Random(8), 5), first);
}

TEST(Random, DrawsAreTheTop31Bits) {
    // Two equal generators run in step, which also shows that a draw uses up exactly one output.
    // For example, 0xa15c02b7 would give 0x50ae015b; dropping the lowest bit keeps the result from
    // being negative as an int.
    eng::Random a(99), b(99);
    for (int i = 0; i < 1000; ++i) {
        const int d = a.draw();
        ASSERT_EQ(static_cast<uint32_t>(d), b.next() >> 1);
        ASSERT_GE(d, 0);
        ASSERT_LE(d, eng::Random::kDrawMax);
    }
}

}  // namespace

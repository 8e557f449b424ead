#include "game/data/Tools.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "engine/base/Random.h"

namespace {
constexpr int kDrawMax = eng::Random::kDrawMax;
eng::Random& shared() { return eng::Random::shared(); }
}  // namespace

TEST(Tools, RandomIntEdgesAndDrawMapping) {
    const eng::Random saved = shared();
    shared().seed(1);
    for (int k = 0; k < 100; ++k) {
        EXPECT_EQ(Tools::getRandomInt(1), 0);
        int v = Tools::getRandomInt(22);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 22);
    }
    // No draw for 0: the generator's sequence is untouched.
    shared().seed(3);
    const eng::Random before = shared();
    EXPECT_EQ(Tools::getRandomInt(0), 0);
    EXPECT_EQ(shared(), before);

    struct Case {
        int r, n, want;
    };
    const Case cases[] = {
        {0, 22, 0},
        {kDrawMax, 22, 21},       // rounds up to exactly 22 in single precision
        {kDrawMax - 63, 25, 24},  // still rounds to 2^31
        {1073741824, 2, 1},       // exactly one half
        {1073741823, 2, 1},       // rounds to one half in single precision
        {1073741760, 2, 0},       // the float just below one half
        {kDrawMax, 1, 0},
        // Beyond 2^24 n itself is not exact in single precision; results stay below n.
        {kDrawMax, INT_MAX, INT_MAX - 1},
        {kDrawMax - 63, 16777219, 16777218},
        {0, INT_MAX, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Tools::randomIntFromDraw(c.r, c.n), c.want) << c.r << " of " << c.n;
    shared() = saved;
}

// The numbers a seed gives through the helpers are what deals boards and picks tasks:
// they must be the same on every platform.
TEST(Tools, SeededDrawsAreFixed) {
    const eng::Random saved = shared();
    shared().seed(20240601);
    std::vector<int> got;
    for (int k = 0; k < 8; ++k) got.push_back(Tools::getRandomInt(22));
    for (int k = 0; k < 8; ++k) got.push_back(Tools::isHappened(50));
    EXPECT_EQ(got, std::vector<int>({3, 13, 18, 19, 20, 20, 1, 17, 1, 1, 0, 0, 0, 1, 0, 0}));
    shared() = saved;
}

TEST(Tools, PercentRolls) {
    const eng::Random saved = shared();
    EXPECT_FALSE(Tools::isHappened(0));
    EXPECT_FALSE(Tools::isHappened(-5));
    EXPECT_TRUE(Tools::isHappened(100));
    EXPECT_TRUE(Tools::isHappened(150));
    EXPECT_EQ(shared(), saved) << "edge percentages must not draw";

    EXPECT_EQ(Tools::percentRollFromDraw(0), 0);
    EXPECT_EQ(Tools::percentRollFromDraw(kDrawMax), 99);
    // One draw in the middle of each of the hundred rolls.
    int happened = 0;
    for (int v = 0; v < 100; ++v) {
        int r = static_cast<int>((v + 0.5) * 2147483648.0 / 100);
        ASSERT_EQ(Tools::percentRollFromDraw(r), v);
        happened += Tools::happenedFromDraw(r, 50);
    }
    EXPECT_EQ(happened, 51);
    EXPECT_TRUE(Tools::happenedFromDraw(kDrawMax, 99));
    EXPECT_FALSE(Tools::happenedFromDraw(kDrawMax, 98));
}

TEST(Tools, Directions) {
    const double pi = std::acos(-1.0);
    struct Case {
        float fx, fy, tx, ty;
        double want;
    };
    const Case cases[] = {
        {0, 0, 0, 144, pi / 2}, {0, 0, 0, -144, -pi / 2},     {0, 0, -144, 0, pi},
        {0, 0, 144, 0, 0},      {72, 880, 216, 1024, pi / 4}, {72, 880, -72, 736, -3 * pi / 4},
        {5, 5, 5, 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Tools::getRad({c.fx, c.fy}, {c.tx, c.ty}), c.want, 1e-6) << c.tx << "," << c.ty;
}

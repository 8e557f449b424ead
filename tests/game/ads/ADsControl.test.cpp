#include "game/ads/ADsControl.h"

#include <gtest/gtest.h>

namespace {

class TakeRewardTest : public ::testing::Test {
protected:
    void SetUp() override { ADsControl::storeRewardResult(false, kRewardNone); }
    void TearDown() override { ADsControl::storeRewardResult(false, kRewardNone); }
};

TEST_F(TakeRewardTest, TakesOnlyItsOwnIdAndLeavesTheRest) {
    struct {
        int pending;
        bool watched;
        int asked;
        bool taken;
        int left;
    } cases[] = {
        {kRewardMenuCoins, true, kRewardMenuCoins, true, kRewardNone},
        {kRewardMenuCoins, false, kRewardMenuCoins, true, kRewardNone},  // not watched: only cleared
        {kRewardGiftDouble, true, kRewardMenuCoins, false, kRewardGiftDouble},
        {kRewardNone, true, kRewardMenuCoins, false, kRewardNone},
        {kRewardNone, true, kRewardNone, false, kRewardNone},  // "nothing pending" is never taken
        {kRewardToolShuffle, true, kRewardToolShuffle, true, kRewardNone},
    };
    for (const auto& c : cases) {
        ADsControl::storeRewardResult(c.watched, c.pending);
        bool watched = !c.watched;
        EXPECT_EQ(ADsControl::takeReward(c.asked, &watched), c.taken) << c.pending << " asked " << c.asked;
        if (c.taken) {
            EXPECT_EQ(watched, c.watched) << c.pending;
        }
        EXPECT_EQ(ADsControl::pendingRewardID(), c.left) << c.pending << " asked " << c.asked;
    }
}

}  // namespace

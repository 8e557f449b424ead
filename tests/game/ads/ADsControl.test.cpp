#include "game/ads/ADsControl.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/host/QZAdSDK.h"

namespace {

// The result is static and outlives a test, so it is cleared on both sides.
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

// The game's handler keeps a result only for a video asked for and not yet answered.
TEST_F(TakeRewardTest, AResultIsKeptOnceForAVideoThatWasAskedFor) {
    struct Step {
        int ask;     // a video asked for with this id first, or kRewardNone
        int result;  // the id of the result that then arrives
        bool kept;
    };
    const std::vector<std::vector<Step>> runs = {
        {{kRewardMenuCoins, kRewardMenuCoins, true}, {kRewardNone, kRewardMenuCoins, false}},
        {{kRewardNone, kRewardShopCoins, false}},
        {{kRewardGiftDouble, kRewardTheme, false}, {kRewardNone, kRewardGiftDouble, true}},
        // Asked twice before any answer: still one result.
        {{kRewardToolShuffle, kRewardNone, false},
         {kRewardToolShuffle, kRewardToolShuffle, true},
         {kRewardNone, kRewardToolShuffle, false}},
        // Answered, asked again: the new video's result counts.
        {{kRewardTaskSkip, kRewardTaskSkip, true}, {kRewardTaskSkip, kRewardTaskSkip, true}},
        {{kRewardNone, 99, false}, {kRewardNone, -5, false}},
    };
    for (size_t r = 0; r < runs.size(); ++r) {
        QZAdSDK::resetRewardsAskedForTests();
        for (const Step& st : runs[r]) {
            ADsControl::storeRewardResult(false, kRewardNone);
            if (st.ask != kRewardNone) QZAdSDK::noteRewardAsked(st.ask);
            EXPECT_EQ(ADsControl::acceptRewardResult(true, st.result), st.kept)
                << "run " << r << " result " << st.result;
            EXPECT_EQ(ADsControl::pendingRewardID(), st.kept ? st.result : kRewardNone) << "run " << r;
        }
    }
    QZAdSDK::resetRewardsAskedForTests();
}

}  // namespace

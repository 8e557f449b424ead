// The gift box: its three stages, the plain claim that marks the day, and the
// double-coins video with its result.
#include "game/screens/LayerGGift.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "game/ads/ADsControl.h"
#include "game/data/uiData.h"
#include "game/screens/LayerMainUI.h"
#include "game/ui/ObjEffectExp.h"
#include "game/ui/uiTools.h"
#include "tests/game/screens/ShopFixture.h"

namespace {

class GiftTest : public gametest::ShopFixture {
protected:
    // The gift on an empty scene, dropped into place.
    eng::RefPtr<LayerGGift> openGift() {
        eng::RefPtr<LayerGGift> gift = LayerGGift::create();
        EXPECT_TRUE(LayerBase::showDialog(runPlain(), gift));
        frames(70);
        return gift;
    }
    // Opens the box and runs the opening to its end.
    void openBox(LayerGGift* gift) {
        tapNode(gift->buttons[1].get());
        frames(120);
    }
    bool saved() const { return std::filesystem::exists(savePath()); }
    static int today() { return uiTools::GetAbsDays(uiTools::getcurrTime()); }
};

TEST_F(GiftTest, TheBoxGoesFromClosedThroughOpeningToTheRewardStage) {
    auto gift = openGift();
    ASSERT_TRUE(gift->closedStage && gift->rewardStage && gift->openNode);
    ASSERT_EQ(gift->buttons.size(), 4u);
    for (int n = 0; n < 4; ++n) ASSERT_NE(gift->buttons[n], nullptr) << n;
    EXPECT_TRUE(gift->closedStage->isVisible());
    EXPECT_FALSE(gift->rewardStage->isVisible());
    EXPECT_FALSE(gift->openNode->isVisible());

    tapNode(gift->buttons[0].get());  // the box itself
    EXPECT_TRUE(gift->openNode->isVisible());
    EXPECT_FALSE(gift->buttons[0]->isVisible());
    EXPECT_TRUE(gift->closedStage->isVisible());
    ASSERT_NE(gift->openTimeline, nullptr);
    EXPECT_TRUE(gift->openTimeline->hasLastFrameCallFunc());
    tapNode(gift->buttons[1].get());  // a second tap while it opens does not replay it
    EXPECT_EQ(effects("sound/achieveOneAch.mp3"), 1);

    int left = gift->openTimeline->getEndFrame() - gift->openTimeline->getCurrentFrame();
    frames(left - 1);
    EXPECT_TRUE(gift->openNode->isVisible()) << "the opening ended early";
    frames(2);
    EXPECT_FALSE(gift->openNode->isVisible());
    EXPECT_FALSE(gift->closedStage->isVisible());
    EXPECT_TRUE(gift->rewardStage->isVisible());
    EXPECT_FALSE(gift->openTimeline->hasLastFrameCallFunc());
    // The looping opening does not bring the closed box back on its next pass.
    frames(200);
    EXPECT_FALSE(gift->closedStage->isVisible());
    EXPECT_TRUE(gift->rewardStage->isVisible());
    EXPECT_EQ(gift->getParent() != nullptr, true);
}

TEST_F(GiftTest, ThePlainClaimPays30MarksTheDayAndSavesEveryTime) {
    uiData::getInstance();
    uiData::curCoin = 10;
    uiData::lastAllDays = today() - 1;
    for (int round = 1; round <= 2; ++round) {
        auto gift = openGift();
        openBox(gift);
        tapNode(gift->buttons[2].get());
        EXPECT_EQ(gift->getParent(), nullptr) << round;
        EXPECT_EQ(uiData::curCoin, 10 + 30 * round);
        EXPECT_EQ(uiData::lastAllDays, today());
        EXPECT_EQ(effects("soundapp/tool_create.mp3"), round);
        ASSERT_TRUE(saved());
        std::filesystem::remove(savePath());
    }
}

TEST_F(GiftTest, TheDoubleVideoPays60OnlyWhenWatchedAndNeverMarksTheDay) {
    uiData::getInstance();
    uiData::curCoin = 0;
    uiData::lastAllDays = 5;
    auto gift = openGift();
    openBox(gift);
    tapNode(gift->buttons[3].get());
    EXPECT_EQ(shopHost->rewardIds, std::vector<int>{2});
    EXPECT_EQ(uiData::getTimeVideoDelayS(), 5);
    frames(1);
    EXPECT_FALSE(gift->buttons[3]->isBright());  // cooling down, like every video button
    EXPECT_FALSE(gift->buttons[3]->isTouchEnabled());

    // Skipped: the id is cleared, the dialog stays on the reward stage, nothing paid or saved.
    ADsControl::storeRewardResult(false, 2);
    frames(1);
    EXPECT_EQ(ADsControl::pendingRewardID(), -1);
    EXPECT_EQ(gift->getParent() != nullptr, true);
    EXPECT_TRUE(gift->rewardStage->isVisible());
    EXPECT_EQ(uiData::curCoin, 0);
    EXPECT_FALSE(saved());

    // Watched: 60, saved, closed; the day mark stays.
    uiData::setTimeVideoDelayS(0);
    frames(1);
    tapNode(gift->buttons[3].get());
    ADsControl::storeRewardResult(true, 2);
    frames(1);
    EXPECT_EQ(gift->getParent(), nullptr);
    EXPECT_EQ(uiData::curCoin, 60);
    EXPECT_EQ(uiData::lastAllDays, 5);
    EXPECT_EQ(ADsControl::pendingRewardID(), -1);
    EXPECT_TRUE(saved());
}

TEST_F(GiftTest, TwoTouchesOnTheDoubleVideoInOneFrameAskForOneVideo) {
    uiData::getInstance();
    auto gift = openGift();
    openBox(gift);
    doubleTapInOneFrame(gift->buttons[3].get());
    EXPECT_EQ(shopHost->rewardIds, std::vector<int>{2});
}

// Coins at the top of their range stay there: both claims saturate.
TEST_F(GiftTest, ClaimsDoNotWrapCoinsAtTheirLimit) {
    for (bool video : {false, true}) {
        uiData::getInstance();
        uiData::curCoin = std::numeric_limits<int>::max() - 1;
        auto gift = openGift();
        openBox(gift);
        tapNode(gift->buttons[video ? 3 : 2].get());
        if (video) {
            ADsControl::storeRewardResult(true, 2);
            frames(1);
        }
        EXPECT_EQ(uiData::curCoin, std::numeric_limits<int>::max()) << (video ? "video" : "plain");
        uiData::setTimeVideoDelayS(0);
    }
}

TEST_F(GiftTest, AfterASkippedVideoThePlainClaimStillPays) {
    uiData::getInstance();
    uiData::curCoin = 0;
    auto gift = openGift();
    openBox(gift);
    tapNode(gift->buttons[3].get());
    ADsControl::storeRewardResult(false, 2);
    frames(1);
    tapNode(gift->buttons[2].get());
    EXPECT_EQ(uiData::curCoin, 30);
    EXPECT_EQ(gift->getParent(), nullptr);
}

TEST_F(GiftTest, ResultsForOtherRewardIdsAreLeftAlone) {
    auto gift = openGift();
    openBox(gift);
    int coins = uiData::curCoin;
    for (int id : {0, 1, 3, 7}) {
        for (bool ok : {true, false}) {
            ADsControl::storeRewardResult(ok, id);
            frames(2);
            EXPECT_EQ(ADsControl::pendingRewardID(), id) << id;
            EXPECT_EQ(ADsControl::RewardResult.load(), ok) << id;
            EXPECT_EQ(uiData::curCoin, coins) << id;
        }
    }
    EXPECT_EQ(gift->getParent() != nullptr, true);
}

TEST_F(GiftTest, NoVideoReadyShowsTheNoticeBesideTheButton) {
    shopHost->videoReady = false;
    auto gift = openGift();
    openBox(gift);
    tapNode(gift->buttons[3].get());
    EXPECT_TRUE(shopHost->rewardIds.empty());
    EXPECT_EQ(uiData::getTimeVideoDelayS(), 0);
    bool notice = false;
    for (const auto& c : gift->buttons[3]->getParent()->getChildren())
        notice = notice || dynamic_cast<ObjEffectExp*>(c.get());
    EXPECT_TRUE(notice);
}

}  // namespace

namespace {

class GiftFromMenuTest : public GiftTest {
protected:
    LayerMainUI* runMenu() {
        eng::Director::getInstance()->runWithScene(LayerMainUI::createScene());
        frames(1);
        return dynamic_cast<LayerMainUI*>(runningLayer());
    }
    static LayerGGift* giftOn(eng::Node* menu) {
        auto gifts = dialogsOn<LayerGGift>(menu);
        return gifts.empty() ? nullptr : gifts.back();
    }
};

TEST_F(GiftFromMenuTest, OpensByItselfOnANewDayUntilThePlainClaimMarksIt) {
    uiData::getInstance();
    uiData::lastAllDays = today() - 1;
    LayerMainUI* menu = runMenu();
    ASSERT_NE(menu, nullptr);
    frames(30);
    EXPECT_EQ(giftOn(menu), nullptr) << "before its 0.6 s delay";
    frames(10);
    LayerGGift* gift = giftOn(menu);
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->getLocalZOrder(), LayerBase::kDialogZOrder);

    // The video claim pays but leaves the day open: the next menu offers the box again.
    frames(70);
    openBox(gift);
    tapNode(gift->buttons[3].get());
    ADsControl::storeRewardResult(true, kRewardGiftDouble);
    frames(1);
    EXPECT_EQ(giftOn(menu), nullptr);
    menu = runMenu();
    frames(40);
    gift = giftOn(menu);
    ASSERT_NE(gift, nullptr);

    frames(70);
    openBox(gift);
    tapNode(gift->buttons[2].get());
    EXPECT_EQ(uiData::lastAllDays, today());
    menu = runMenu();
    frames(60);
    EXPECT_EQ(giftOn(menu), nullptr);

    // The gift button still opens it, and its plain claim pays again.
    int coins = uiData::curCoin;
    tapNode(menu->getButton(7));
    frames(70);
    gift = giftOn(menu);
    ASSERT_NE(gift, nullptr);
    openBox(gift);
    tapNode(gift->buttons[2].get());
    EXPECT_EQ(uiData::curCoin, coins + 30);
}

// A dialog opened inside the 0.6 s delay (the gift button itself, or any other) keeps the
// daily box from landing on top of it: two boxes would pay the plain claim twice.
TEST_F(GiftFromMenuTest, TheDailyBoxDoesNotStackOnADialogOpenedDuringItsDelay) {
    uiData::getInstance();
    uiData::lastAllDays = today() - 1;
    LayerMainUI* menu = runMenu();
    ASSERT_NE(menu, nullptr);
    tapNode(menu->getButton(7));
    frames(60);
    EXPECT_EQ(dialogsOn<LayerGGift>(menu).size(), 1u);
    EXPECT_EQ(dialogsOn<LayerBase>(menu).size(), 1u);
    EXPECT_LT(uiData::lastAllDays, today()) << "the day stays open for the next visit";
}

}  // namespace

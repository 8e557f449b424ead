/*
 * Drives the director through scene changes and checks what each one leaves behind. A factory must
 * give its scene one screen layer, replacing the board must free its dialogs, and the reward
 * handler installed on either start route must go on working after its screen is replaced. A
 * replacement takes effect in the next frame, so frames() has to run before the result is checked.
 */
#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "game/ads/ADsControl.h"
#include "game/app/LayerLogo.h"
#include "game/board/LayerPairlink.h"
#include "game/host/GameSettings.h"
#include "game/host/QZAdSDK.h"
#include "game/screens/LayerMainUI.h"
#include "tests/game/app/GameFixture.h"

namespace {

// A dialog that reports its own release.
class WatchedDialog : public LayerBase {
public:
    static eng::RefPtr<WatchedDialog> make(bool* destroyed) {
        eng::RefPtr<WatchedDialog> d(new WatchedDialog());
        // Set before init() because the destructor writes through this pointer without a null
        // check, also when init() fails and the new dialog is released.
        d->destroyed_ = destroyed;
        return d->init() ? d : nullptr;
    }

protected:
    ~WatchedDialog() override { *destroyed_ = true; }
    // Borrowed: the caller's bool must outlive the dialog.
    bool* destroyed_ = nullptr;
};

using SceneSwitchTest = gametest::GameFixture;

TEST_F(SceneSwitchTest, FactoriesMakeOneScreenPerScene) {
    struct {
        eng::RefPtr<eng::Scene> scene;
        const char* cls;
    } cases[] = {
        {LayerLogo::createScene(), "LayerLogo"},
        {LayerMainUI::createScene(), "LayerMainUI"},
        {LayerPairlink::createScene(), "LayerPairlink"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.scene->getChildrenCount(), 1u) << c.cls;
        EXPECT_STREQ(c.scene->getChildren().front()->className(), c.cls);
    }
}

TEST_F(SceneSwitchTest, LeavingTheBoardReleasesItsDialogs) {
    auto* director = eng::Director::getInstance();
    director->runWithScene(LayerPairlink::createScene());
    frames(1);
    LayerPairlink* board = LayerPairlink::getRunningBoard();
    ASSERT_NE(board, nullptr);
    bool destroyed = false;
    // The dialog is handed over as a temporary, so the test keeps no reference of its own that
    // would hold it alive after the board goes.
    ASSERT_TRUE(LayerBase::showDialog(board, WatchedDialog::make(&destroyed)));
    frames(1);

    director->replaceScene(LayerMainUI::createScene());
    frames(1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(LayerPairlink::getRunningBoard(), nullptr);
    EXPECT_STREQ(runningLayer()->className(), "LayerMainUI");
}

// The host's result reaches the reward pair once the main menu has run, and on
// the developer route that skips the menu.
TEST_F(SceneSwitchTest, MainMenuAndStartModeInstallTheRewardHandler) {
    const GameSettings saved = gameSettings();
    for (bool viaStartMode : {false, true}) {
        // The handler is static and would carry over from the first pass, hiding a start route
        // that fails to install one.
        QZAdSDK::rewardAdCallback_ = nullptr;
        ADsControl::curVideoRewardID = -1;
        ADsControl::RewardResult = false;
        QZAdSDK::onRewardResult(true, 6);  // no handler yet: dropped
        EXPECT_EQ(ADsControl::pendingRewardID(), -1);

        GameSettings o = saved;
        o.hasMode = viaStartMode;
        o.mode = 3;
        setGameSettings(o);
        eng::Director::getInstance()->runWithScene(LayerLogo::createScene());
        // The extra frame is for the replacement, which the splash requests on its last frame and
        // which runs at the start of the next.
        frames(LayerLogo::kSplashFrames + 1);
        EXPECT_STREQ(runningLayer()->className(), viaStartMode ? "LayerPairlink" : "LayerMainUI");

        QZAdSDK::noteRewardAsked(6);
        QZAdSDK::noteRewardAsked(5);
        QZAdSDK::onRewardResult(true, 6);
        EXPECT_EQ(ADsControl::pendingRewardID(), 6) << viaStartMode;
        EXPECT_TRUE(ADsControl::RewardResult.load());
        // The handler outlives the screen that installed it.
        eng::Director::getInstance()->replaceScene(LayerPairlink::createScene());
        frames(1);
        // A failed result is delivered too: the pending id moves from 6 to 5 and the flag falls
        // back to false.
        QZAdSDK::onRewardResult(false, 5);
        EXPECT_EQ(ADsControl::pendingRewardID(), 5);
        EXPECT_FALSE(ADsControl::RewardResult.load());
    }
    setGameSettings(saved);
    // The fixture's SetUp resets the id and the result but not this pointer, so it is cleared here
    // for the tests that follow.
    QZAdSDK::rewardAdCallback_ = nullptr;
    ADsControl::curVideoRewardID = -1;
}

}  // namespace

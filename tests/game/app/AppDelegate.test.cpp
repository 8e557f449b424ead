#include "game/app/AppDelegate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/scene/Director.h"
#include "game/ads/ADsControl.h"
#include "game/app/LayerLogo.h"
#include "game/data/uiData.h"
#include "game/screens/LayerMainUI.h"
#include "tests/game/app/GameFixture.h"

using eng::Director;
using eng::ResolutionPolicy;

namespace {

class AppDelegateTest : public gametest::GameFixture {
protected:
    void launch(float w, float h) {
        Director::getInstance()->setFrameSize(w, h);
        app = std::make_unique<AppDelegate>();
        ASSERT_TRUE(app->applicationDidFinishLaunching());
    }
    std::unique_ptr<AppDelegate> app;
};

struct ScreenCase {
    int w, h;
    float designH;
    ResolutionPolicy policy;
    bool needUp;
    int offY;
};

TEST_F(AppDelegateTest, DesignResolutionFollowsTheRatioTable) {
    const ScreenCase cases[] = {
        {1080, 1920, 1280, ResolutionPolicy::EXACT_FIT, false, 0},     // ratio 177
        {720, 1280, 1280, ResolutionPolicy::EXACT_FIT, false, 0},      // ratio 177
        {1000, 1780, 1520, ResolutionPolicy::FIXED_WIDTH, true, 1},    // ratio 178
        {1000, 2219, 1520, ResolutionPolicy::FIXED_WIDTH, true, 317},  // ratio 221
        {1080, 2160, 1520, ResolutionPolicy::FIXED_WIDTH, true, 160},  // ratio 200
        {1000, 2220, 1600, ResolutionPolicy::FIXED_WIDTH, true, 318},  // ratio 222
        {1080, 2400, 1600, ResolutionPolicy::FIXED_WIDTH, true, 320},  // ratio 222
        {1200, 1600, 1280, ResolutionPolicy::EXACT_FIT, false, 0},     // wider than 16:9
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Director::getInstance()->reset();
        launch(static_cast<float>(c.w), static_cast<float>(c.h));
        Director* d = Director::getInstance();
        EXPECT_EQ(uiData::mobile_Screen_Width, c.w);
        EXPECT_EQ(uiData::mobile_Screen_Height, c.h);
        EXPECT_EQ(d->getDesignResolutionSize(), eng::Size(720, c.designH));
        EXPECT_EQ(d->getResolutionPolicy(), c.policy);
        EXPECT_EQ(uiData::mobile_NeedUpUI, c.needUp);
        EXPECT_EQ(uiData::mobileOffY, c.offY);
        // The banner's band lies below the raised canvas bottom: the visible area grows
        // below the canvas by what the raise leaves short of it.
        const int grow = std::max(0, AppDelegate::kBannerBand - c.offY / 2);
        const eng::Rect band = d->getBottomBand();
        EXPECT_EQ(band.size.height, AppDelegate::kBannerBand);
        EXPECT_EQ(band.getMinY(), static_cast<float>(-grow));
        EXPECT_LE(band.getMaxY(), static_cast<float>(c.offY / 2));
        EXPECT_EQ(band.size.width, d->getVisibleSize().width);
        // The raise is the canvas's visible design height above 1280.
        if (c.needUp) {
            EXPECT_NEAR(uiData::mobileOffY, d->getVisibleSize().height - static_cast<float>(grow) - 1280, 1);
        }
    }
}

TEST_F(AppDelegateTest, LaunchSetsFrameRateSearchPathAndSplash) {
    launch(1080, 1920);
    Director* d = Director::getInstance();
    EXPECT_FALSE(d->isDisplayStats());
    EXPECT_EQ(d->getAnimationInterval(), static_cast<double>(1.0f / 60));
    const auto& paths = eng::FileUtils::getInstance().getSearchPaths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.back().find("res"), 0u);
    EXPECT_NE(dynamic_cast<LayerLogo*>(runningLayer()), nullptr);
    // The splash hides the banner and asks about videos once.
    EXPECT_EQ(host->calls["closeBannerAd"], 1);
    EXPECT_EQ(host->calls["hasRewardAd"], 1);
}

TEST_F(AppDelegateTest, SplashHandsOverOnTheHundredEightiethFrameOnce) {
    launch(1080, 2160);
    frames(179);
    // The store is not made at launch: its first creation reads the save file.
    EXPECT_FALSE(uiData::isCreated());
    EXPECT_EQ(audio->currentMusic(), "");
    auto* logo = dynamic_cast<LayerLogo*>(runningLayer());
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getFrameCount(), 179);

    frames(1);
    EXPECT_TRUE(uiData::isCreated());
    EXPECT_EQ(uiData::curCoin, 10);
    EXPECT_NE(audio->currentMusic().find("sound/bgbird3.mp3"), std::string::npos);
    audio->clear();

    frames(1);  // the replacement runs at the start of the next frame
    eng::Node* menu = runningLayer();
    ASSERT_NE(dynamic_cast<LayerMainUI*>(menu), nullptr);
    frames(120);
    EXPECT_EQ(runningLayer(), menu);
    for (const auto& r : audio->requests()) EXPECT_NE(r.kind, "playMusic");
    // A first run writes nothing until something saves.
    EXPECT_FALSE(std::filesystem::exists(savePath()));
}

TEST_F(AppDelegateTest, ForegroundNotifiesTheAdTimerOnlyAfterMoreThanNinetySeconds) {
    launch(720, 1280);
    Director* d = Director::getInstance();
    ADsControl* ads = ADsControl::getInstance();

    app->applicationDidEnterBackground();
    EXPECT_FALSE(d->isAnimating());
    for (int i = 0; i < 90; ++i) AppDelegate::secondTick();
    ads->isBackground = true;  // stands for "the ad timer has not been asked"
    app->applicationWillEnterForeground();
    EXPECT_TRUE(d->isAnimating());
    EXPECT_EQ(uiData::getTimeBackGround(), 90);
    EXPECT_TRUE(ads->isBackground);

    app->applicationDidEnterBackground();
    EXPECT_EQ(uiData::getTimeBackGround(), 0);
    for (int i = 0; i < 91; ++i) AppDelegate::secondTick();
    app->applicationWillEnterForeground();
    EXPECT_TRUE(d->isAnimating());
    EXPECT_EQ(uiData::getTimeBackGround(), 0);
    EXPECT_FALSE(ads->isBackground);  // asked, and the flags were cleared
}

TEST_F(AppDelegateTest, BackgroundSavesOnlyOnceTheStoreExists) {
    launch(720, 1280);
    app->applicationDidEnterBackground();
    EXPECT_FALSE(std::filesystem::exists(savePath()));
    app->applicationWillEnterForeground();

    frames(180);
    uiData::curCoin = 37;
    app->applicationDidEnterBackground();
    ASSERT_TRUE(std::filesystem::exists(savePath()));
    EXPECT_EQ(std::filesystem::file_size(savePath()), 11691u);

    uiData::resetForTests();
    uiData::getInstance();
    EXPECT_EQ(uiData::curCoin, 37);
}

// A second launch in the same process (the start hook ran again) keeps the one clock.
// In a child process: the clock thread it starts runs until the process ends (so not
// where there are no child processes, as under node).
#if GTEST_HAS_DEATH_TEST
TEST_F(AppDelegateTest, OnlyOneClockThreadPerProcess) {
    auto launchTwice = [] {
        AppDelegate::setClockThreadEnabled(true);
        AppDelegate first;
        AppDelegate second;
        const bool started = first.CreateTimeThread();
        const bool again = second.CreateTimeThread();
        std::_Exit(started && !again ? 0 : 1);
    };
    // The child starts a thread: re-run it in a fresh process rather than a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(launchTwice(), ::testing::ExitedWithCode(0), "");
    // Switched off (the driver ticks by hand): nothing starts.
    AppDelegate idle;
    EXPECT_FALSE(idle.CreateTimeThread());
}
#endif

TEST_F(AppDelegateTest, SecondTickCountsTheVideoDelayDownAndTheBackgroundUp) {
    uiData::setTimeVideoDelayS(2);
    uiData::setTimeBackGround(0);
    AppDelegate::secondTick();
    EXPECT_EQ(uiData::getTimeVideoDelayS(), 1);
    AppDelegate::secondTick();
    AppDelegate::secondTick();
    EXPECT_EQ(uiData::getTimeVideoDelayS(), 0);
    EXPECT_EQ(uiData::getTimeBackGround(), 3);
}

}  // namespace

// The main menu, mode selection and the exit screen, driven by touches and keys
// as a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/ui/Widget.h"
#include "game/ads/ADsControl.h"
#include "game/ads/LayerAdsCpiExit.h"
#include "game/board/LayerPairlink.h"
#include "game/data/uiData.h"
#include "game/data/uiDataTime.h"
#include "game/host/QZAdSDK.h"
#include "game/screens/LayerGMode.h"
#include "game/screens/LayerGPause.h"
#include "game/screens/LayerGSeting.h"
#include "game/screens/LayerMainUI.h"
#include "game/screens/LayerSms.h"
#include "game/screens/LayerTop.h"
#include "game/ui/ObjEffectExp.h"
#include "game/ui/ObjNum.h"
#include "game/ui/Routes.h"
#include "game/ui/uiTools.h"
#include "tests/game/app/GameFixture.h"

namespace {

// Says whether a video is ready and remembers the analytics events with their values.
class MenuHost : public gametest::CountingHost {
public:
    // The comma operator counts the question first and then answers with videoReady, so a test can
    // see that the menu asked even when the answer is no.
    bool hasRewardAd() override { return ++calls["hasRewardAd"], videoReady; }
    void showRewardAd(int id) override {
        ++calls["showRewardAd"];
        rewardIds.push_back(id);
    }
    // Events pile up in call order for the whole test, so a test can look at the last one, count a
    // name, or compare the values sent with it.
    void trackEvent(const std::string& name, const std::string& value) override {
        ++calls["trackEvent"];
        events.emplace_back(name, value);
    }
    bool videoReady = true;
    std::vector<int> rewardIds;
    std::vector<std::pair<std::string, std::string>> events;
};

// The menu with the gift box counted instead of opened.
class WatchedMenu : public LayerMainUI {
public:
    // A failed init gives a null pointer, and the half-built menu is released together with the
    // local reference. On success the caller holds the only reference made here until it adds the
    // menu to a scene.
    static eng::RefPtr<WatchedMenu> make() {
        eng::RefPtr<WatchedMenu> m(new WatchedMenu());
        return m->init() ? m : nullptr;
    }
    // Counting in place of opening keeps the gift box from covering the buttons that the tests
    // tap.
    void ShowLayerGift() override { ++gifts; }
    int gifts = 0;
};

// Runs the menu in a real scene and plays the player through the event dispatcher. Host, coins,
// best values, install days and the exit flag are shared outside the menu object, so tests set
// them before runMenu() when creation depends on them, and compare call counts as differences when
// several menus are built.
class MainMenuTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        auto h = std::make_unique<MenuHost>();
        // The raw pointer has to be taken before the move, because h is empty afterwards. It only
        // borrows the host, which belongs to the game from the next line on.
        menuHost = h.get();
        setCurrentHost(std::move(h));
        uiData::getInstance();
        // No gift by itself unless a test asks for it.
        uiData::lastAllDays = today();
    }
    // Absolute day number of the current time, so a test can place the stored day before or after
    // today by plain addition.
    static int today() { return uiTools::GetAbsDays(uiTools::getcurrTime()); }

    // Puts a new menu in a new running scene and lets one frame pass, so frame counts in the tests
    // start at one, not zero. The scene holds the menu after the local references are gone; the
    // returned pointer is good only while that scene runs, and a second call replaces it.
    WatchedMenu* runMenu() {
        auto scene = eng::Scene::create();
        eng::RefPtr<WatchedMenu> m = WatchedMenu::make();
        EXPECT_TRUE(m);
        scene->addChild(m);
        eng::Director::getInstance()->runWithScene(scene);
        frames(1);
        return m.get();
    }
    // Presses and releases at one point without running a frame. Callers add the frame themselves,
    // which lets a test put two taps into the same frame.
    void touchAt(const eng::Vec2& p) {
        auto* ev = eng::Director::getInstance()->getEventDispatcher();
        ev->dispatchTouch(eng::TouchPhase::BEGAN, 0, p);
        ev->dispatchTouch(eng::TouchPhase::ENDED, 0, p);
    }
    // Works from the node's own size and converts to world space, so parent offsets and the scroll
    // position of a list are included. For a node of 100 by 40 the local point is (50, 20).
    static eng::Vec2 centre(eng::Node* n) {
        eng::Size s = n->getContentSize();
        return n->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
    }
    void tapButton(LayerMainUI* menu, int n) {
        // A failed ASSERT leaves only this helper, not the test that called it; the tap is then
        // skipped and the test goes on.
        ASSERT_NE(menu->getButton(n), nullptr) << n;
        touchAt(centre(menu->getButton(n)));
        frames(1);
    }
    void backKey() {
        auto* ev = eng::Director::getInstance()->getEventDispatcher();
        ev->dispatchKey(eng::KeyCode::KEY_BACK, true);
        ev->dispatchKey(eng::KeyCode::KEY_BACK, false);
        frames(1);
    }
    // Looks at direct children only. The cast also accepts derived classes, so asking for
    // LayerBase counts dialogs of different kinds at once.
    template <class T>
    static int countChildren(eng::Node* parent) {
        int n = 0;
        for (const auto& c : parent->getChildren()) n += dynamic_cast<T*>(c.get()) != nullptr;
        return n;
    }
    // Returns the first match in child order, or null. The parent keeps ownership, so the pointer
    // must not be used once the child is closed, unless the caller holds its own reference.
    template <class T>
    static T* childOf(eng::Node* parent) {
        for (const auto& c : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    void TearDown() override {
        // The flag is static and outlives the menu, so a test that ends with the exit screen open
        // would otherwise pass it on to the next one.
        LayerAdsCpiExit::isInCpiEixt = false;
        GameFixture::TearDown();
    }
    MenuHost* menuHost = nullptr;
};

TEST_F(MainMenuTest, CreationShowsCoinsBestTileAndAsksForTheBanner) {
    uiData::curCoin = 10;
    uiData::bestNumID = 6;
    uiData::mobile_NeedUpUI = true;
    // The height is odd on purpose of the check below: 161 / 2 gives 80 in whole numbers, and a
    // shift of 80.5 would fail it.
    uiData::mobileOffY = 161;
    uiData::mobile_NeedUpUI = false;
    // A first menu without the shift supplies the reference height, so the test does not depend on
    // the number stored in the layout.
    float plainTopY = runMenu()->getSceneRoot()->findByName("Node_ui_top")->getPositionY();
    uiData::mobile_NeedUpUI = true;
    // Read after the reference menu was built, so that only the second menu's banner request is
    // counted.
    int banners = menuHost->calls["showBannerAd"];
    LayerMainUI* menu = runMenu();
    EXPECT_EQ(menuHost->calls["showBannerAd"], banners + 1);
    ASSERT_NE(menu->coinLabel, nullptr);
    EXPECT_EQ(menu->coinLabel->getString(), "10");
    ASSERT_NE(menu->bestTile, nullptr);
    EXPECT_EQ(menu->bestTile->numId, 6);
    EXPECT_FLOAT_EQ(menu->bestTile->getScale(), 0.8f);
    EXPECT_EQ(menu->bestTile->getParent()->getName(), "Node_best");
    // Half the extra height, rounded toward zero, for the top bar only.
    EXPECT_FLOAT_EQ(menu->getSceneRoot()->findByName("Node_ui_top")->getPositionY(), plainTopY + 80);
    EXPECT_EQ(menu->getSceneRoot()->getPosition(), eng::Vec2(360, 640));
    for (int n = 0; n < LayerMainUI::kButtonCount; ++n) EXPECT_NE(menu->getButton(n), nullptr) << n;
    // Button 7 hangs under the top bar and therefore moves up with it, while the scene root stays
    // where it was.
    EXPECT_EQ(menu->getButton(7)->getParent()->getName(), "Node_ui_top");
}

TEST_F(MainMenuTest, TheBestCornerShowsOnlyOnceABestExists) {
    // 0 means no best yet and hides the corner; 1 is the lowest value that shows it, and 11 stands
    // for a later one.
    for (int best : {0, 1, 11}) {
        uiData::bestNumID = best;
        LayerMainUI* menu = runMenu();
        eng::Node* corner = menu->getSceneRoot()->findByName("Node_best");
        ASSERT_NE(corner, nullptr);
        EXPECT_EQ(corner->isVisible(), best >= 1) << best;
    }
}

// Values a damaged save could hold: the screens open, no tile beyond the scale is drawn from nothing.
TEST_F(MainMenuTest, OutOfRangeBestValuesStillOpenTheScreens) {
    for (int bad : {-7, 0, 31, 1000000}) {
        uiData::bestNumID = bad;
        // The loop writes through a reference, so the stored bests themselves change, and they
        // must do so before the mode screen reads them.
        for (int& b : uiData::modesBest) b = bad;
        LayerMainUI* menu = runMenu();
        ASSERT_NE(menu->getSceneRoot(), nullptr) << bad;
        menu->ShowLayerMode();
        LayerGMode* modes = childOf<LayerGMode>(menu);
        ASSERT_NE(modes, nullptr) << bad;
        frames(2);
        // Starts at 1 because index 0 is the close button, which has no best sprite. Of the four
        // values, -7 and 0 hide the sprite, while 31 and 1000000 still show it.
        for (int k = 1; k <= 8; ++k)
            EXPECT_EQ(modes->buttons[k]->getChildByName("Sprite_best")->isVisible(), bad >= 1) << bad;
    }
}

TEST_F(MainMenuTest, CoinRewardIsTakenAloneAndOtherIdsAreLeft) {
    uiData::curCoin = 10;
    LayerMainUI* menu = runMenu();

    // Another screen's result stays; the label still follows the coins.
    uiData::curCoin = 77;
    // Stores the result directly, without a request before it, so this test covers only how the
    // menu takes a result and not whether it was asked for.
    ADsControl::storeRewardResult(true, kRewardGiftDouble);
    frames(1);
    EXPECT_EQ(ADsControl::pendingRewardID(), kRewardGiftDouble);
    EXPECT_EQ(menu->coinLabel->getString(), "77");
    EXPECT_EQ(uiData::curCoin, 77);

    // The coin video: 25 coins in the frame that takes it, the label one frame later.
    ADsControl::storeRewardResult(true, kRewardMenuCoins);
    frames(1);
    // 77 + 25 = 102. The coin result has taken the place of the gift result left above, so nothing
    // is pending once it is consumed.
    EXPECT_EQ(uiData::curCoin, 102);
    EXPECT_EQ(ADsControl::pendingRewardID(), kRewardNone);
    EXPECT_EQ(menu->coinLabel->getString(), "77");
    frames(1);
    EXPECT_EQ(menu->coinLabel->getString(), "102");
    EXPECT_FALSE(std::filesystem::exists(savePath()));  // stored by the next save, not here

    // A video closed early only clears the id.
    ADsControl::storeRewardResult(false, kRewardMenuCoins);
    frames(2);
    EXPECT_EQ(uiData::curCoin, 102);
    EXPECT_EQ(ADsControl::pendingRewardID(), kRewardNone);
}

// Results arrive through the host's callback as on a phone: the video asked for
// pays once, however often the host answers, and a result nobody asked for pays nothing.
TEST_F(MainMenuTest, AVideoResultCountsOnceAndOnlyWhenAskedFor) {
    uiData::curCoin = 10;
    LayerMainUI* menu = runMenu();
    QZAdSDK::onRewardResult(true, kRewardMenuCoins);  // nobody asked
    frames(2);
    EXPECT_EQ(uiData::curCoin, 10);
    // The tap is the request that makes one later answer count; the same answer a few lines up
    // found no request and paid nothing.
    tapButton(menu, 6);
    ASSERT_EQ(menuHost->rewardIds, (std::vector<int>{kRewardMenuCoins}));
    QZAdSDK::onRewardResult(true, kRewardMenuCoins);
    QZAdSDK::onRewardResult(true, kRewardMenuCoins);  // the same video answered again
    frames(2);
    QZAdSDK::onRewardResult(true, kRewardMenuCoins);
    QZAdSDK::onRewardResult(true, kRewardShopCoins);  // another screen's id, never asked
    frames(2);
    // 10 + 25 = 35: of the four answers after the tap, one pays. Two repeat it, one before and one
    // after the menu took the result, and the last carries an id that was not requested.
    EXPECT_EQ(uiData::curCoin, 35);
    EXPECT_EQ(ADsControl::pendingRewardID(), kRewardNone);
}

TEST_F(MainMenuTest, CoinVideoButtonLocksForFiveSecondsWatchedOrNot) {
    LayerMainUI* menu = runMenu();
    eng::ui::Button* video = menu->getButton(6);
    // A second touch in the frame of the first finds the button locked already.
    touchAt(centre(video));
    // No frame runs between the two touches, so the lock has to be set in the click handler
    // itself; a lock set by the next update would let a second video through.
    touchAt(centre(video));
    frames(1);
    EXPECT_EQ(menuHost->rewardIds, (std::vector<int>{0}));
    ASSERT_FALSE(menuHost->events.empty());
    EXPECT_EQ(menuHost->events.back().first, "Buy_con25");
    EXPECT_EQ(uiData::getTimeVideoDelayS(), 5);
    EXPECT_FALSE(video->isBright());
    EXPECT_FALSE(video->isTouchEnabled());

    ADsControl::storeRewardResult(false, kRewardMenuCoins);  // closed early: still locked
    // The countdown is driven by hand instead of by waiting. Four ticks bring 5 down to 1, which
    // must still lock the button.
    for (int s = 0; s < 4; ++s) uiData::tickTimeVideoDelayS();
    frames(2);
    tapButton(menu, 6);
    EXPECT_EQ(menuHost->rewardIds.size(), 1u);
    EXPECT_FALSE(video->isTouchEnabled());

    // The last tick brings the delay to 0, but the button is only switched back on by the menu's
    // next frame, hence the frame before the checks.
    uiData::tickTimeVideoDelayS();
    frames(1);
    EXPECT_TRUE(video->isBright());
    EXPECT_TRUE(video->isTouchEnabled());
    tapButton(menu, 6);
    EXPECT_EQ(menuHost->rewardIds.size(), 2u);
}

TEST_F(MainMenuTest, CoinVideoWithoutAVideoShowsTheNoticeOnly) {
    menuHost->videoReady = false;
    LayerMainUI* menu = runMenu();
    tapButton(menu, 6);
    EXPECT_TRUE(menuHost->rewardIds.empty());
    // The delay stays at 0: without a video the lock never starts, and the player can try again at
    // once.
    EXPECT_EQ(uiData::getTimeVideoDelayS(), 0);
    // The notice is added beside the button, under the same parent, so it is looked for there and
    // not among the menu's own children.
    EXPECT_EQ(countChildren<ObjEffectExp>(menu->getButton(6)->getParent()), 1);
}

TEST_F(MainMenuTest, DailyGiftOpensOnceANewDayHasCome) {
    struct {
        int lastDayFromToday;
        int gifts;
    } cases[] = {{-1, 1}, {-400, 1}, {0, 0}, {1, 0}};  // a later stored day: the clock went back
    // The box opens only when the stored day lies before today: one day or 400 days back both give
    // one gift, while today and tomorrow give none.
    for (const auto& c : cases) {
        uiData::lastAllDays = today() + c.lastDayFromToday;
        WatchedMenu* menu = runMenu();
        // runMenu() has already run one frame, so 34 have passed here and 40 after the next call.
        // The opening delay must end between those two points.
        frames(33);  // 0.56 s
        EXPECT_EQ(menu->gifts, 0) << c.lastDayFromToday;
        frames(6);
        EXPECT_EQ(menu->gifts, c.gifts) << c.lastDayFromToday;
        // Another sixty frames would reveal a box that opens a second time.
        frames(60);
        EXPECT_EQ(menu->gifts, c.gifts) << c.lastDayFromToday;
    }
}

TEST_F(MainMenuTest, ButtonsOpenTheirScreens) {
    LayerMainUI* menu = runMenu();
    tapButton(menu, 2);  // nothing
    // Counting by the base class catches a dialog of whichever kind, not just the ones named in
    // this test.
    EXPECT_EQ(countChildren<LayerBase>(menu), 0);
    tapButton(menu, 3);
    EXPECT_EQ(countChildren<LayerGSeting>(menu), 1);
    // Each dialog is closed before the next tap, since an open one would lie over the menu's
    // buttons and take the touch.
    childOf<LayerGSeting>(menu)->closeDialog();
    tapButton(menu, 4);
    EXPECT_EQ(countChildren<LayerTop>(menu), 1);
    childOf<LayerTop>(menu)->closeDialog();
    tapButton(menu, 8);
    ASSERT_EQ(countChildren<LayerSms>(menu), 1);
    EXPECT_EQ(childOf<LayerSms>(menu)->getLocalZOrder(), LayerBase::kDialogZOrder);
    childOf<LayerSms>(menu)->closeDialog();
    frames(1);
    EXPECT_EQ(countChildren<LayerBase>(menu), 0);

    // Starting the game comes last because it replaces the scene; the menu pointer must not be
    // used after it.
    tapButton(menu, 0);
    frames(1);
    EXPECT_STREQ(runningLayer()->className(), "LayerPairlink");
    EXPECT_EQ(uiData::curModeID, 0);
}

// Without a promotion configuration no ad comes first, and on install day never.
TEST_F(MainMenuTest, ModesOpenAtOnceOnInstallDayAndAfter) {
    // 0 is the install day and 3 a later one. Both must open the list without even asking whether
    // a full-screen ad is ready.
    for (int days : {0, 3}) {
        uiDataTime::installDays = days;
        LayerMainUI* menu = runMenu();
        tapButton(menu, 1);
        EXPECT_EQ(countChildren<LayerGMode>(menu), 1) << days;
        EXPECT_EQ(menuHost->calls["hasFullAd"], 0) << days;
    }
}

TEST_F(MainMenuTest, SettingsFromTheMenuGiveWayToTheTutorial) {
    LayerMainUI* menu = runMenu();
    tapButton(menu, 3);
    LayerGSeting* seting = childOf<LayerGSeting>(menu);
    ASSERT_NE(seting, nullptr);
    frames(70);
    touchAt(centre(seting->getSceneRoot()->findByName("Button_8")));
    frames(1);
    EXPECT_EQ(countChildren<LayerGSeting>(menu), 0);
    // The tutorial is the last entry in the menu's child list: the settings dialog removed itself
    // and the tutorial was added to the same menu, not to a new scene.
    EXPECT_STREQ(menu->getChildren().back()->className(), "LayerGTeach");
}

TEST_F(MainMenuTest, BackKeyOpensOneExitScreenAndNoneOverADialog) {
    LayerMainUI* menu = runMenu();
    backKey();
    ASSERT_EQ(countChildren<LayerAdsCpiExit>(menu), 1);
    LayerAdsCpiExit* exit = childOf<LayerAdsCpiExit>(menu);
    EXPECT_EQ(exit->getLocalZOrder(), LayerAdsCpiExit::kZOrder);
    EXPECT_TRUE(LayerAdsCpiExit::isInCpiEixt);
    // No app is promoted here, so the plain exit panel is shown and the one with the ad stays
    // hidden; the event carries app id 0 for the same reason.
    EXPECT_FALSE(exit->showsApp);
    EXPECT_EQ(exit->getChildByName("Panel_bg")->getOpacity(), 180);
    EXPECT_FALSE(exit->getSceneRoot()->findByName("Node_exit_ad")->isVisible());
    EXPECT_TRUE(exit->getSceneRoot()->findByName("Node_exit")->isVisible());
    ASSERT_FALSE(menuHost->events.empty());
    EXPECT_EQ(menuHost->events.back(), (std::pair<std::string, std::string>{"QZCpiExit", "show_appID_0"}));
    EXPECT_EQ(menuHost->calls["closeBannerAd"], 1);

    // Stay: closed, the banner comes back, and the key works again; the key on the
    // exit screen stays too.
    frames(30);
    int banners = menuHost->calls["showBannerAd"];
    touchAt(centre(exit->getSceneRoot()->findByName("Node_exit")->findByName("Button_0")));
    frames(1);
    EXPECT_EQ(countChildren<LayerAdsCpiExit>(menu), 0);
    EXPECT_FALSE(LayerAdsCpiExit::isInCpiEixt);
    EXPECT_EQ(menuHost->calls["showBannerAd"], banners + 1);
    backKey();
    ASSERT_EQ(countChildren<LayerAdsCpiExit>(menu), 1);
    // This key press goes to the exit screen, not the menu: it closes the screen and must not open
    // another in the same press.
    backKey();
    EXPECT_EQ(countChildren<LayerAdsCpiExit>(menu), 0);
    EXPECT_FALSE(LayerAdsCpiExit::isInCpiEixt);
    EXPECT_EQ(menuHost->calls["showBannerAd"], banners + 2);

    // A dialog over the menu takes the key itself (the leaderboard closes): nothing
    // opens behind or over it.
    tapButton(menu, 4);
    ASSERT_EQ(countChildren<LayerTop>(menu), 1);
    backKey();
    EXPECT_EQ(countChildren<LayerTop>(menu), 0);
    EXPECT_EQ(countChildren<LayerAdsCpiExit>(menu), 0);
    backKey();
    EXPECT_EQ(countChildren<LayerAdsCpiExit>(menu), 1);
    EXPECT_FALSE(eng::Director::getInstance()->isEnding());

    // Quit ends the main loop.
    exit = childOf<LayerAdsCpiExit>(menu);
    frames(30);
    touchAt(centre(exit->getSceneRoot()->findByName("Node_exit")->findByName("Button_1")));
    // Checked without a frame in between, so the touch itself has to start the ending.
    EXPECT_TRUE(eng::Director::getInstance()->isEnding());
}

TEST_F(MainMenuTest, ExitScreenBannerRuleAndAFlagThatDiesWithItsScreen) {
    struct {
        int installDays, rateCount;
        bool banner;
    } cases[] = {{0, 0, true}, {-1, 0, true}, {0, -1, true}, {-1, -1, false}};
    // The banner is held back only when both numbers are negative. With (-1, 0) or (0, -1) one of
    // them is still at zero, and the banner returns.
    for (const auto& c : cases) {
        uiDataTime::installDays = c.installDays;
        uiDataTime::rateShowAllCount = c.rateCount;
        // The test keeps its own reference, because uiExitAction() is called directly and the
        // screen is not to depend on its parent for its life.
        eng::RefPtr<LayerAdsCpiExit> exit = LayerAdsCpiExit::create(0, true);
        LayerBase::showDialog(runMenu(), exit);
        // Taken after runMenu() has asked for its own banner, so the difference holds only what
        // leaving the exit screen adds.
        int banners = menuHost->calls["showBannerAd"];
        exit->uiExitAction();
        EXPECT_EQ(menuHost->calls["showBannerAd"] - banners, c.banner ? 1 : 0)
            << c.installDays << c.rateCount;
    }
    // Replaced with its scene, not closed: a later back key still opens one.
    LayerMainUI* menu = runMenu();
    backKey();
    EXPECT_TRUE(LayerAdsCpiExit::isInCpiEixt);
    // The exit screen is a child of the menu and goes with the old scene, without its close path
    // being run. The flag must be cleared on that way too, or the back key would stay blocked. The
    // old menu pointer is no longer usable from here.
    eng::Director::getInstance()->replaceScene(LayerMainUI::createScene());
    frames(2);
    EXPECT_FALSE(LayerAdsCpiExit::isInCpiEixt);
    (void)menu;
}

// The board has its own answer to the back key, so the exit screen belongs to the menu alone: the
// board stays the running layer and gains one pause dialog.
TEST_F(MainMenuTest, BackKeyOnTheBoardPausesAndNeverOpensTheExitScreen) {
    uiData::curModeID = 1;
    eng::Director::getInstance()->runWithScene(LayerPairlink::createScene());
    frames(1);
    backKey();
    EXPECT_FALSE(LayerAdsCpiExit::isInCpiEixt);
    EXPECT_STREQ(runningLayer()->className(), "LayerPairlink");
    EXPECT_EQ(countChildren<LayerGPause>(runningLayer()), 1);
}

// Takes over the menu fixture and its helpers, because the mode list opens as a child of a running
// menu.
class ModeSelectTest : public MainMenuTest {
protected:
    LayerGMode* openModes() {
        LayerMainUI* menu = runMenu();
        // Opens the list by a direct call, so these tests do not depend on the menu button or on
        // an ad coming first. The list belongs to the menu in the running scene, and the returned
        // pointer is borrowed.
        menu->ShowLayerMode();
        LayerGMode* modes = childOf<LayerGMode>(menu);
        EXPECT_NE(modes, nullptr);
        frames(1);
        return modes;
    }
    static eng::ui::ScrollView* list(LayerGMode* m) {
        return dynamic_cast<eng::ui::ScrollView*>(m->getSceneRoot()->findByName("ScrollView_m"));
    }
};

TEST_F(ModeSelectTest, EntriesShowTheBestTileExactlyWhenTheModeWasPlayed) {
    // One unlocked mode and one locked mode are marked as played. Both must show their tile, since
    // a lock depends on the entry's number and not on its best value.
    uiData::modesBest[2] = 4;
    uiData::modesBest[8] = 9;
    LayerGMode* modes = openModes();
    // Eight modes plus the close button at index 0.
    ASSERT_EQ(modes->buttons.size(), 9u);
    for (int k = 1; k <= 8; ++k) {
        eng::ui::Button* entry = modes->buttons[k].get();
        ASSERT_NE(entry, nullptr) << k;
        ObjNum* tile = childOf<ObjNum>(entry);
        bool played = uiData::modesBest[k] >= 1;
        EXPECT_EQ(entry->getChildByName("Sprite_best")->isVisible(), played) << k;
        // Compares both ways at once: a missing tile on a played mode fails, and so does a tile on
        // a mode never played.
        ASSERT_EQ(tile != nullptr, played) << k;
        if (tile) {
            EXPECT_EQ(tile->numId, uiData::modesBest[k]);
            EXPECT_FLOAT_EQ(tile->getScale(), 0.7f);
            EXPECT_EQ(tile->getPosition(), eng::Vec2(240, 90));
        }
        EXPECT_TRUE(entry->isPressedActionEnabled());
        EXPECT_EQ(entry->isTouchEnabled(), k < 7) << k;
    }
    // The close button is the root's own "Button_0", not the list's first entry.
    EXPECT_EQ(modes->buttons[0]->getParent(), modes->getSceneRoot());
}

TEST_F(ModeSelectTest, RaisedByTheWholeExtraHeight) {
    uiData::mobile_NeedUpUI = true;
    uiData::mobileOffY = 161;
    eng::RefPtr<LayerGMode> modes = LayerGMode::create();
    // 640 + 161 = 801: the whole height is added here, where the menu moves only its top bar, and
    // only by half.
    EXPECT_EQ(modes->getSceneRoot()->getPosition(), eng::Vec2(360, 801));
}

TEST_F(ModeSelectTest, LockedEntriesIgnoreTouchesAndAChosenModeStartsTheBoard) {
    LayerGMode* modes = openModes();
    // Entries 7 and 8 lie below the visible part at first. Touches there would miss the list
    // anyway and prove nothing about the lock, which is why the loop also checks that each centre
    // is inside the list.
    list(modes)->scrollToBottom();
    frames(1);
    int clicks = effects("sound/click.mp3");
    for (int k : {7, 8}) {
        ASSERT_TRUE(list(modes)->hitTest(centre(modes->buttons[k].get()))) << k << " is scrolled out of view";
        touchAt(centre(modes->buttons[k].get()));
    }
    frames(2);
    EXPECT_EQ(effects("sound/click.mp3"), clicks);
    EXPECT_STREQ(runningLayer()->className(), "LayerMainUI");

    // Brings entry 3 back into view before it is tapped.
    list(modes)->scrollToTop();
    frames(1);
    touchAt(centre(modes->buttons[3].get()));
    frames(1);
    EXPECT_STREQ(runningLayer()->className(), "LayerPairlink");
    EXPECT_EQ(uiData::curModeID, 3);
    // "Mode_In" comes before anything the board records.
    auto modeIn = std::find_if(menuHost->events.begin(), menuHost->events.end(),
                               [](const auto& e) { return e.first == "Mode_In"; });
    ASSERT_NE(modeIn, menuHost->events.end());
    EXPECT_EQ(modeIn->second, "mode_id_3");
}

// Two taps in one frame (a slow frame queues both) reach the screen before the
// first switch runs: only the first builds a scene.
TEST_F(ModeSelectTest, TwoChoicesInOneFrameBuildOneScene) {
    // Counts over the whole test, since the events are not cleared. "Level_Start" is therefore
    // expected once after the first part and twice after the second.
    auto count = [this](const char* name) {
        return std::count_if(menuHost->events.begin(), menuHost->events.end(),
                             [name](const auto& e) { return e.first == name; });
    };
    LayerMainUI* menu = runMenu();
    touchAt(centre(menu->getButton(0)));
    touchAt(centre(menu->getButton(0)));
    frames(1);
    EXPECT_STREQ(runningLayer()->className(), "LayerPairlink");
    EXPECT_EQ(count("Level_Start"), 1);

    LayerGMode* modes = openModes();
    touchAt(centre(modes->buttons[1].get()));
    touchAt(centre(modes->buttons[2].get()));
    frames(1);
    ASSERT_NE(LayerPairlink::getRunningBoard(), nullptr);
    // Mode 1 was tapped first and must win. If the second tap were accepted too, this would read 2
    // and "Mode_In" would be counted twice.
    EXPECT_EQ(uiData::curModeID, 1);
    EXPECT_EQ(count("Mode_In"), 1);
    EXPECT_EQ(count("Level_Start"), 2);

    int banners = menuHost->calls["showBannerAd"];
    // The same rule for the way back: two requests before the switch runs build one menu, seen by
    // its single banner request.
    routes::goHome();
    routes::goHome();
    frames(1);
    EXPECT_STREQ(runningLayer()->className(), "LayerMainUI");
    EXPECT_EQ(menuHost->calls["showBannerAd"], banners + 1);
}

TEST_F(ModeSelectTest, CloseButtonClosesAndTheListScrollsByDrag) {
    LayerGMode* modes = openModes();
    eng::ui::ScrollView* l = list(modes);
    float before = l->getInnerContainerPosition().y;
    auto* ev = eng::Director::getInstance()->getEventDispatcher();
    eng::Vec2 start = centre(modes->buttons[2].get());
    // The drag starts on entry 2 and rises in ten steps of 30 to 300, so it begins like a tap on a
    // mode but must end as scrolling.
    ev->dispatchTouch(eng::TouchPhase::BEGAN, 0, start);
    for (int i = 1; i <= 10; ++i)
        ev->dispatchTouch(eng::TouchPhase::MOVED, 0, start + eng::Vec2(0, 30.0f * i));
    ev->dispatchTouch(eng::TouchPhase::ENDED, 0, start + eng::Vec2(0, 300));
    frames(1);
    EXPECT_GT(l->getInnerContainerPosition().y, before);
    EXPECT_STREQ(runningLayer()->className(), "LayerMainUI");  // a drag chooses nothing

    // Closing takes the dialog away from the menu, which may hold the last reference. This one
    // keeps the object alive so that its parent can still be read afterwards.
    eng::RefPtr<LayerGMode> keep(modes);
    touchAt(centre(modes->buttons[0].get()));
    frames(1);
    EXPECT_EQ(modes->getParent(), nullptr);
}

}  // namespace

/*
 * Opens the game's dialogs on a real board or an empty scene, taps their buttons through the event
 * dispatcher, and checks what is left: the dialog's parent, the running layer, the static fields
 * of uiData, the save file and the calls counted by the fake host. Ad results are put into
 * ADsControl by hand and picked up by the open dialog on the next frame. Because much of this
 * state is static or shared, tests set the values they depend on first, and some put settings back
 * at the end. Frames must run between an action and its check wherever the effect is not
 * immediate.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/scene/Director.h"
#include "engine/ui/Widget.h"
#include "game/ads/ADsControl.h"
#include "game/ads/LayerAdLoading.h"
#include "game/app/LayerLogo.h"
#include "game/board/LayerGTeach.h"
#include "game/board/LayerPairlink.h"
#include "game/data/uiData.h"
#include "game/host/GameSettings.h"
#include "game/screens/LayerGContinue.h"
#include "game/screens/LayerGFail.h"
#include "game/screens/LayerGPause.h"
#include "game/screens/LayerGSeting.h"
#include "game/screens/LayerGTask.h"
#include "game/screens/LayerGWordQuest.h"
#include "game/screens/LayerMainUI.h"
#include "game/screens/LayerRate.h"
#include "game/screens/LayerSms.h"
#include "game/screens/LayerTop.h"
#include "game/screens/LayerWin.h"
#include "game/ui/ObjEffectExp.h"
#include "game/ui/ObjNum.h"
#include "tests/game/app/GameFixture.h"

namespace {

// A video and an interstitial are always ready.
class ReadyHost : public gametest::CountingHost {
public:
    // The comma operator counts the call first and then returns true.
    bool hasFullAd(int) override { return ++calls["hasFullAd"], true; }
    bool hasRewardAd() override { return ++calls["hasRewardAd"], true; }
};

// A screen below the dialogs that counts the touches reaching it.
class TouchCounter : public LayerBase {
public:
    static eng::RefPtr<TouchCounter> make() {
        // The RefPtr holds the object before init runs, so a failed init releases it on return.
        eng::RefPtr<TouchCounter> s(new TouchCounter());
        return s->init() ? s : nullptr;
    }
    bool onTouchBegan(eng::Touch*, eng::Event*) override { return ++began, true; }
    int began = 0;
};

class DialogsTest : public gametest::GameFixture {
protected:
    // A board scene of `mode`, running; the board has no dialog of its own open.
    LayerPairlink* runBoard(int mode) {
        // As after the splash: the store exists (and has read the save file) before any board.
        uiData::getInstance();
        // Must come before createScene, which takes no mode argument.
        uiData::curModeID = mode;
        eng::Director::getInstance()->runWithScene(LayerPairlink::createScene());
        frames(1);
        // The loop below walks a copy of the child list, because removeFromParent changes the
        // original while it is being read.
        LayerPairlink* board = LayerPairlink::getRunningBoard();
        // Whatever the board opened at its start (continue, tutorial) goes.
        for (const auto& c : std::vector<eng::RefPtr<eng::Node>>(board->getChildren()))
            if (c->getLocalZOrder() == LayerBase::kDialogZOrder) c->removeFromParent();
        // Not an owning pointer: once a test has gone home the board's scene is no longer running,
        // so the board should not be used after that.
        return board;
    }
    eng::Scene* runPlain() {
        auto scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        frames(1);
        return scene.get();
    }
    // Opens `dialog` on `parent` and lets it drop into place; the test keeps it alive.
    template <class T>
    eng::RefPtr<T> open(eng::Node* parent, eng::RefPtr<T> dialog, int settle = 70) {
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. The reference handed back lets a test check getParent() after the dialog has
        // removed itself.
        EXPECT_TRUE(LayerBase::showDialog(parent, dialog));
        frames(settle);
        return dialog;
    }
    // Began and ended arrive at the same point with no frame between them, so anything that needs
    // a frame shows only after the caller runs one.
    void touch(const eng::Vec2& p) {
        auto* ev = eng::Director::getInstance()->getEventDispatcher();
        ev->dispatchTouch(eng::TouchPhase::BEGAN, 0, p);
        ev->dispatchTouch(eng::TouchPhase::ENDED, 0, p);
    }
    // Taps the middle of the named node under `screen`; fails when it is not there.
    void tap(eng::Node* screen, const std::string& name) {
        // Names such as Button_1 occur in many screens, so pass the dialog itself and not the
        // scene below it.
        eng::Node* n = screen->findByName(name);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_NE(n, nullptr) << name;
        eng::Size s = n->getContentSize();
        // The middle is taken in the node's own space and then converted: a 100 x 40 button is
        // touched at its local (50, 20), wherever the dialog stands at that moment. A dialog still
        // dropping in would be hit at a passing position.
        touch(n->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2)));
        frames(1);
    }
    bool exists(const std::string& path) const { return std::filesystem::exists(path); }
    // Counts over all recorded requests, so a test compares with an earlier reading instead of
    // expecting a fixed number. The path is searched, not compared, so a leading directory does
    // not matter.
    int clicks() const {
        int n = 0;
        for (const auto& r : audio->requests())
            if (r.kind == "playEffect" && r.path.find("sound/click.mp3") != std::string::npos) ++n;
        return n;
    }
};

TEST_F(DialogsTest, FailDialogShowsTheGameAndRestartsOnTheSameBoard) {
    LayerPairlink* board = runBoard(1);
    uiData::curScore = 120;
    uiData::bestNumID = 7;
    // Set beforehand so that the restart can be seen to clear it, just as the score must fall from
    // 120 to 0.
    uiData::IsSaveMapInfo[1] = true;
    auto fail = open(board, LayerGFail::create(5, board));
    auto* score = dynamic_cast<eng::ui::TextAtlas*>(fail->findByName("AtlasLabel_score"));
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getString(), "120");
    auto* best = dynamic_cast<ObjNum*>(fail->bestTile);
    auto* last = dynamic_cast<ObjNum*>(fail->lastTile);
    ASSERT_TRUE(best && last);
    EXPECT_EQ(best->numId, 7);
    EXPECT_EQ(last->numId, 5);
    EXPECT_FLOAT_EQ(best->getScale(), 0.8f);

    int before = clicks();
    tap(fail, "Button_0");  // only clicks
    EXPECT_EQ(fail->getParent(), board);
    EXPECT_EQ(clicks(), before + 1);

    tap(fail, "Button_3");
    EXPECT_EQ(fail->getParent(), nullptr);
    // The same pointer as before: the restart reuses the running board and does not build a new
    // scene.
    EXPECT_EQ(LayerPairlink::getRunningBoard(), board);
    EXPECT_EQ(uiData::curScore, 0);
    EXPECT_FALSE(uiData::IsSaveMapInfo[1]);
    EXPECT_FALSE(exists(savePath()));  // a restart writes nothing
}

TEST_F(DialogsTest, FailDialogHomeForgetsTheBoardListsTheScoreAndSaves) {
    // Both buttons must lead home with the same effects, so each gets a fresh board and freshly
    // set values.
    for (const char* button : {"Button_2", "Button_4"}) {
        LayerPairlink* board = runBoard(3);
        uiData::IsSaveMapInfo[3] = true;
        uiData::undoNum[3] = 2;
        uiData::highScore = 500;
        // With every entry at 100, the 500 must go in at the front, while index 5 still holds a
        // 100.
        for (int& s : uiData::scoreTop) s = 100;
        auto fail = open(board, LayerGFail::create(4, board));
        tap(fail, button);
        frames(1);
        EXPECT_STREQ(runningLayer()->className(), "LayerMainUI") << button;
        EXPECT_FALSE(uiData::IsSaveMapInfo[3]);
        EXPECT_EQ(uiData::undoNum[3], 0);
        EXPECT_EQ(uiData::scoreTop[0], 500);
        EXPECT_EQ(uiData::scoreTop[5], 100);
        EXPECT_TRUE(exists(savePath()));
        // Removed so that the second button has to write the file itself.
        std::filesystem::remove(savePath());
    }
}

TEST_F(DialogsTest, ContinueDialogContinuesStartsANewGameOrGoesHome) {
    // closed means the dialog goes while the board stays; saveKept is the expected IsSaveMapInfo
    // flag; home means the menu takes over.
    struct {
        const char* button;
        bool closed, saveKept, home;
    } cases[] = {
        {"Button_1", true, true, false}, {"Button_2", true, false, false}, {"Button_0", false, true, true}};
    for (const auto& c : cases) {
        LayerPairlink* board = runBoard(2);
        uiData::IsSaveMapInfo[2] = true;
        auto dlg = open(board, LayerGContinue::create(board));
        // Compared as a difference, because opening the board may already have sent events.
        // Continuing and starting anew send one each, going home sends none.
        int events = host->calls["trackEvent"];
        tap(dlg, c.button);
        frames(1);
        // Going home takes the dialog away along with its board, so Button_0 expects no parent
        // although its closed field is false.
        EXPECT_EQ(dlg->getParent() == nullptr, c.closed || c.home) << c.button;
        EXPECT_EQ(uiData::IsSaveMapInfo[2], c.saveKept) << c.button;
        EXPECT_EQ(std::string(runningLayer()->className()), c.home ? "LayerMainUI" : "LayerPairlink")
            << c.button;
        EXPECT_EQ(host->calls["trackEvent"] - events, c.home ? 0 : 1) << c.button;
        EXPECT_FALSE(exists(savePath()));
    }
}

TEST_F(DialogsTest, PauseHomeStoresTheBoardMarksItSavedAndSaves) {
    LayerPairlink* board = runBoard(4);
    // Marks one cell so that the copy can be recognised: 9 and 1 must turn up as the last two
    // values under mapSaveInfo[4][0][0], where the first index is the mode.
    board->setCellForTest(0, 0, 9, 1);
    uiData::highScore = 70;
    auto pause = open(board, LayerGPause::create(board));
    tap(pause, "Button_1");
    frames(1);
    EXPECT_STREQ(runningLayer()->className(), "LayerMainUI");
    EXPECT_TRUE(uiData::IsSaveMapInfo[4]);
    EXPECT_EQ(uiData::mapSaveInfo[4][0][0][0], 9);
    EXPECT_EQ(uiData::mapSaveInfo[4][0][0][1], 1);
    EXPECT_EQ(uiData::scoreTop[0], 70);
    EXPECT_TRUE(exists(savePath()));

    // Without a board below: saved and home, but nothing is marked for resuming.
    std::filesystem::remove(savePath());
    // A different mode from the one above, whose flag is already true and would hide a wrong
    // result.
    uiData::curModeID = 5;
    eng::RefPtr<LayerGPause> loose = LayerGPause::create();
    // Called directly, because this dialog was never added to a scene and so cannot be tapped.
    loose->goToMainUI();
    frames(1);
    EXPECT_FALSE(uiData::IsSaveMapInfo[5]);
    EXPECT_TRUE(exists(savePath()));
}

TEST_F(DialogsTest, PauseResumesAndStacksSettingsWhoseSwitchesWork) {
    LayerPairlink* board = runBoard(1);
    auto pause = open(board, LayerGPause::create(board));
    tap(pause, "Button_2");
    // Settings opens as a child of the pause dialog, not of the board, so it is looked for there.
    // The reference keeps it alive for the parent check after it closes.
    eng::RefPtr<LayerGSeting> seting;
    for (const auto& c : pause->getChildren())
        if (auto* s = dynamic_cast<LayerGSeting*>(c.get())) seting = s;
    ASSERT_NE(seting, nullptr);
    EXPECT_EQ(seting->getLocalZOrder(), LayerBase::kDialogZOrder);
    // Lets the panel settle, since tap works out the button's position at the moment it is called.
    frames(70);
    ASSERT_NE(seting->musicButton, nullptr);
    tap(seting, "Button_2");
    EXPECT_FALSE(MusicHelper::shared()->getm_bPlayMusic());
    EXPECT_EQ(seting->musicButton->getNormalFile(), "res/engine_pause/bt_music_off.png");
    tap(seting, "Button_1");
    EXPECT_FALSE(MusicHelper::shared()->getm_bPlayEffect());
    tap(seting, "Button_1");
    EXPECT_TRUE(MusicHelper::shared()->getm_bPlayEffect());
    tap(seting, "Button_0");
    EXPECT_EQ(seting->getParent(), nullptr);
    tap(pause, "Button_0");
    EXPECT_EQ(pause->getParent(), nullptr);
    // MusicHelper is shared between tests and the music switch was tapped only once; the effects
    // switch was tapped twice and is already back on.
    MusicHelper::shared()->setm_bPlayMusic(true);
}

TEST_F(DialogsTest, TaskDialogClaimsTenCoinsAndPicksADifferentTask) {
    eng::Scene* scene = runPlain();
    uiData::curTaskID = 2;
    // A full count swaps the buttons: Button_2, which claims, is shown in place of Button_1, which
    // skips by video.
    uiData::curTaskCount[2] = uiData::getTaskMaxCount(2);
    uiData::curCoin = 30;
    auto task = open(scene, LayerGTask::create());
    EXPECT_FALSE(task->findByName("Button_1")->isVisible());
    EXPECT_TRUE(task->findByName("Button_2")->isVisible());
    EXPECT_FLOAT_EQ(task->progressBar->getPercent(), 100.0f);
    EXPECT_TRUE(task->findByName("Node_task_2")->isVisible());
    EXPECT_FALSE(task->findByName("Node_task_0")->isVisible());
    tap(task, "Button_2");
    EXPECT_EQ(uiData::curCoin, 40);
    EXPECT_NE(uiData::curTaskID, 2);
    EXPECT_EQ(uiData::getTaskCurCount(uiData::curTaskID), 0);
    // The dialog was the only child of the plain scene, so an empty scene means it has closed.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(DialogsTest, TaskSkipByVideoTakesOnlyItsOwnResult) {
    eng::Scene* scene = runPlain();
    uiData::curTaskID = 3;
    uiData::curTaskCount[3] = 1;
    auto task = open(scene, LayerGTask::create());
    EXPECT_TRUE(task->findByName("Button_1")->isVisible());
    EXPECT_FALSE(task->findByName("Button_2")->isVisible());

    // No video: the notice beside the button, nothing requested.
    tap(task, "Button_1");
    EXPECT_EQ(host->calls["showRewardAd"], 0);
    // The notice is added next to the button, so it is counted among the children of the button's
    // parent.
    int notices = 0;
    for (const auto& c : task->findByName("Button_1")->getParent()->getChildren())
        notices += dynamic_cast<ObjEffectExp*>(c.get()) != nullptr;
    EXPECT_EQ(notices, 1);

    // This dialog takes only id 4. A result with id 5 must stay pending for the screen that asked
    // for it, even after a frame with this dialog open.
    ADsControl::storeRewardResult(true, 5);  // a board tool's video: not ours
    frames(1);
    EXPECT_EQ(ADsControl::pendingRewardID(), 5);
    // A failed result with its own id is consumed, leaving -1 for nothing pending, but the dialog
    // stays open and the count stays at 1.
    ADsControl::storeRewardResult(false, 4);  // skipped: cleared, nothing else
    frames(1);
    EXPECT_EQ(ADsControl::pendingRewardID(), -1);
    EXPECT_EQ(task->getParent(), scene);
    EXPECT_EQ(uiData::curTaskCount[3], 1);
    // Only success with id 4 completes the task and closes the dialog.
    ADsControl::storeRewardResult(true, 4);
    frames(1);
    EXPECT_EQ(ADsControl::pendingRewardID(), -1);
    EXPECT_EQ(task->getParent(), nullptr);
    EXPECT_TRUE(uiData::CheckTaskComplete());
}

TEST_F(DialogsTest, WordQuestShowsTheLettersAndClaimsACompleteWord) {
    eng::Scene* scene = runPlain();
    uiData::curWordID = 3;  // ZEBRA
    // Three of the five letters found: Sprite_on_0 to Sprite_on_2 are lit, 3 and 4 are not, and
    // the claim button stays hidden.
    uiData::curWordGetCount = 3;
    auto wq = open(scene, LayerGWordQuest::create());
    eng::Node* bg = wq->findByName("Node_word_bg");
    ASSERT_NE(bg, nullptr);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(bg->findByName("Sprite_on_" + std::to_string(i))->isVisible(), i < 3) << i;
    EXPECT_FALSE(wq->findByName("Button_1")->isVisible());
    wq->closeDialog();

    // The dialog is created again after the count changes, so the full word is there when it is
    // built. Claiming pays 10 coins, picks another word and starts its count at 0.
    uiData::curWordGetCount = 5;
    uiData::curCoin = 0;
    wq = open(scene, LayerGWordQuest::create());
    tap(wq, "Button_1");
    EXPECT_EQ(uiData::curCoin, 10);
    EXPECT_NE(uiData::curWordID, 3);
    EXPECT_EQ(uiData::curWordGetCount, 0);
    EXPECT_EQ(wq->getParent(), nullptr);
}

TEST_F(DialogsTest, CoinVideoPaysOnItsResultAndDimsTheBuyButton) {
    auto ready = std::make_unique<ReadyHost>();
    // Ownership moves to setCurrentHost on the next line, so a raw pointer is kept for reading the
    // counts. From here on the calls are counted in h and not in the fixture's host.
    ReadyHost* h = ready.get();
    setCurrentHost(std::move(ready));
    eng::Scene* scene = runPlain();
    auto sms = open(scene, LayerSms::create(0));
    ASSERT_NE(sms->buyButton, nullptr);
    EXPECT_TRUE(sms->buyButton->isBright());
    // The buy button acts on touch begin.
    eng::Size s = sms->buyButton->getContentSize();
    eng::Vec2 at = sms->buyButton->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
    auto* ev = eng::Director::getInstance()->getEventDispatcher();
    ev->dispatchTouch(eng::TouchPhase::BEGAN, 0, at);
    EXPECT_EQ(h->calls["showRewardAd"], 1);
    // A second touch in the same frame finds the button locked already.
    ev->dispatchTouch(eng::TouchPhase::ENDED, 0, at);
    ev->dispatchTouch(eng::TouchPhase::BEGAN, 0, at);
    ev->dispatchTouch(eng::TouchPhase::ENDED, 0, at);
    EXPECT_EQ(h->calls["showRewardAd"], 1);
    EXPECT_EQ(uiData::getTimeVideoDelayS(), 5);
    // The lock already held within the touch's own frame; the dimmed look is checked after one
    // more.
    frames(1);
    EXPECT_FALSE(sms->buyButton->isBright());
    EXPECT_FALSE(sms->buyButton->isTouchEnabled());

    uiData::curCoin = 3;
    // The result is stored by hand under id 1, the one this dialog waits for. It pays 25 coins, so
    // 3 becomes 28, then the dialog closes and the game is saved.
    ADsControl::storeRewardResult(true, 1);
    frames(1);
    EXPECT_EQ(uiData::curCoin, 28);
    EXPECT_EQ(ADsControl::pendingRewardID(), -1);
    EXPECT_EQ(sms->getParent(), nullptr);
    EXPECT_TRUE(exists(savePath()));
}

TEST_F(DialogsTest, AdLoadingAlwaysRunsTheNextStep) {
    eng::Scene* scene = runPlain();
    int ran = 0;
    // No frame runs before the check, so ran == 2 shows that the step is called at once both when
    // no ad is wanted and when none is ready. A null step must be accepted as well.
    LayerAdLoading::ShowAdLoading(scene, false, [&] { ++ran; });
    LayerAdLoading::ShowAdLoading(scene, true, [&] { ++ran; });  // no interstitial ready
    LayerAdLoading::ShowAdLoading(scene, true, nullptr);
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(host->calls["showFullAd"], 0);

    auto ready = std::make_unique<ReadyHost>();
    ReadyHost* h = ready.get();
    setCurrentHost(std::move(ready));
    LayerAdLoading::ShowAdLoading(scene, true, [&] { ++ran; });
    // With an ad ready the overlay goes up and the banner is closed first, while the next step
    // waits: ran is still 2.
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren().front()->getLocalZOrder(), LayerAdLoading::kOverlayZOrder);
    EXPECT_EQ(h->calls["closeBannerAd"], 1);
    EXPECT_EQ(ran, 2);
    // Bounded at 600 frames, so an overlay that never leaves fails the checks below instead of
    // hanging the test.
    for (int f = 0; f < 600 && scene->getChildrenCount() > 0; ++f) frames(1);
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(h->calls["showFullAd"], 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_FALSE(ADsControl::getInstance()->isShowingAd);

    // The counted gate advances on every call and shows nothing without a promotion.
    int before = LayerAdLoading::checkShowCpiFullAdCount;
    EXPECT_FALSE(LayerAdLoading::CheckShowCpiFullAdLoading(
        scene, [&] { ++ran; }, 7));
    EXPECT_EQ(LayerAdLoading::checkShowCpiFullAdCount, before + 1);
    EXPECT_EQ(ran, 3);
}

TEST_F(DialogsTest, EveryDialogSwallowsTouchesOutsideItsPanel) {
    // Factories rather than finished dialogs, so that each one is created only after its own scene
    // is running. The conversion to RefPtr<LayerBase> gives them a common type.
    std::function<eng::RefPtr<LayerBase>()> makers[] = {
        [] { return eng::RefPtr<LayerBase>(LayerGFail::create(3)); },
        [] { return eng::RefPtr<LayerBase>(LayerGContinue::create()); },
        [] { return eng::RefPtr<LayerBase>(LayerGPause::create()); },
        [] { return eng::RefPtr<LayerBase>(LayerGSeting::create()); },
        [] { return eng::RefPtr<LayerBase>(LayerGTask::create()); },
        [] { return eng::RefPtr<LayerBase>(LayerGWordQuest::create()); },
        [] { return eng::RefPtr<LayerBase>(LayerSms::create(0)); },
        [] { return eng::RefPtr<LayerBase>(LayerRate::create()); },
        [] { return eng::RefPtr<LayerBase>(LayerWin::create()); },
        [] { return eng::RefPtr<LayerBase>(LayerGTeach::create()); },
        [] { return eng::RefPtr<LayerBase>(LayerAdLoading::create(false)); },
    };
    for (auto& make : makers) {
        eng::Scene* scene = runPlain();
        auto below = TouchCounter::make();
        scene->addChild(below);
        eng::RefPtr<LayerBase> dialog = make();
        ASSERT_TRUE(dialog);
        ASSERT_NE(dialog->getSceneRoot(), nullptr) << dialog->className();
        EXPECT_GT(dialog->getSceneRoot()->getChildrenCount(), 0u)
            << dialog->className() << ": scene file missing";
        // The dialog is a child of the counting layer, so a touch it lets through would be counted
        // there.
        open(below.get(), dialog, 1);  // the ad overlay goes by itself soon
        // Two opposite corners of the screen, both clear of the panel.
        touch(eng::Vec2(5, 5));
        touch(eng::Vec2(715, 1275));
        EXPECT_EQ(below->began, 0) << dialog->className();
    }
}

TEST_F(DialogsTest, RateWinAndTutorialButtons) {
    LayerPairlink* board = runBoard(1);
    auto rate = open(board, LayerRate::create());
    tap(rate, "Button_1");
    EXPECT_EQ(host->calls["rateUs"], 1);
    // Rating leaves the dialog open; it takes Button_0 to close it.
    EXPECT_EQ(rate->getParent(), board);
    tap(rate, "Button_0");
    EXPECT_EQ(rate->getParent(), nullptr);

    auto teach = open(board, LayerGTeach::create());
    tap(teach, "Button_0");
    EXPECT_EQ(teach->getParent(), nullptr);

    uiData::curScore = 40;
    auto win = open(board, LayerWin::create(board));
    tap(win, "Button_1");
    EXPECT_EQ(win->getParent(), nullptr);
    EXPECT_EQ(uiData::curScore, 0);
    // The first dialog closed itself on restart, so the way home needs a new one.
    win = open(board, LayerWin::create(board));
    tap(win, "Button_0");
    frames(1);
    EXPECT_STREQ(runningLayer()->className(), "LayerMainUI");
}

TEST_F(DialogsTest, SettingsOnPauseGiveWayToTheLeaderboardWhichATapAnywhereCloses) {
    LayerPairlink* board = runBoard(1);
    auto pause = open(board, LayerGPause::create(board));
    // Fills the list with 60, 50, 40, 30, 20, 10.
    for (int i = 0; i < 6; ++i) uiData::scoreTop[i] = 60 - 10 * i;
    auto seting = open(pause, LayerGSeting::create());
    tap(seting, "Button_4");
    EXPECT_EQ(seting->getParent(), nullptr);
    // The leaderboard replaces the settings on the same parent, so it is looked for among the
    // pause dialog's children.
    eng::RefPtr<LayerTop> top;
    for (const auto& c : pause->getChildren())
        if (auto* t = dynamic_cast<LayerTop*>(c.get())) top = t;
    ASSERT_NE(top, nullptr);
    for (int i = 1; i <= 6; ++i) {
        auto* label = dynamic_cast<eng::ui::TextAtlas*>(top->findByName("AtlasLabel_" + std::to_string(i)));
        ASSERT_NE(label, nullptr);
        // Labels count from 1 and the list from 0: AtlasLabel_1 shows scoreTop[0], which is 70 -
        // 10 = 60, and AtlasLabel_6 shows 10.
        EXPECT_EQ(label->getString(), std::to_string(70 - 10 * i));
    }
    // A corner touch must close the leaderboard alone; the pause dialog below stays on the board.
    touch(eng::Vec2(5, 5));
    EXPECT_EQ(top->getParent(), nullptr);
    EXPECT_EQ(pause->getParent(), board);
}

TEST_F(DialogsTest, PlayButtonAndStartModeOpenTheBoard) {
    // Not 0, so that the play button can be seen to reset the mode.
    uiData::curModeID = 4;
    eng::Director::getInstance()->runWithScene(LayerMainUI::createScene());
    frames(1);
    tap(runningLayer(), "Button_0");
    frames(1);
    EXPECT_STREQ(runningLayer()->className(), "LayerPairlink");
    EXPECT_EQ(uiData::curModeID, 0);

    // The settings are global, so the original copy is put back after the loop.
    const GameSettings saved = gameSettings();
    struct {
        int mode;
        const char* screen;
    } cases[] = {{5, "LayerPairlink"}, {0, "LayerPairlink"}, {9, "LayerMainUI"}, {-1, "LayerMainUI"}};
    for (const auto& c : cases) {
        GameSettings o = saved;
        // A negative mode stands for no start mode given. That and the unknown mode 9 both end on
        // the menu, while 5 and 0 go straight to the board.
        o.hasMode = c.mode >= 0;
        o.mode = c.mode;
        setGameSettings(o);
        // Differs from every mode in the table, so a match afterwards comes from the start setting
        // and not from a leftover value.
        uiData::curModeID = 2;
        eng::Director::getInstance()->runWithScene(LayerLogo::createScene());
        // One frame beyond the splash, so that the next scene is running when it is checked.
        frames(LayerLogo::kSplashFrames + 1);
        EXPECT_STREQ(runningLayer()->className(), c.screen) << c.mode;
        if (c.mode >= 0 && c.mode <= 6) {
            EXPECT_EQ(uiData::curModeID, c.mode);
        }
    }
    setGameSettings(saved);
}

}  // namespace

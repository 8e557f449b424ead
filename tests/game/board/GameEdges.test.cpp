// What stays live at the edges of a game: nothing acts on a finished game, the
// end test after every grid change, fresh deals with a move, undo taking back
// what the step earned, one copy of a letter, dialogs that stop the clock and
// end a chain, and the fail screen's tiles.
#include <cstring>
#include <functional>

#include "game/app/AppDelegate.h"
#include "game/board/BoardRoutes.h"
#include "game/board/LayerGSkillTouch.h"
#include "game/data/uiRms.h"
#include "game/screens/LayerGFail.h"
#include "game/screens/LayerGPause.h"
#include "game/screens/LayerGTask.h"
#include "game/screens/LayerWin.h"
#include "tests/game/board/BoardFixture.h"

namespace boardtest {
namespace {

// No two edge neighbours share a value, except the pair in the bottom-right corner.
const Grid kOnePair = {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 2, 2}};
const Grid kTwoPairs = {
    {1, 1, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 12, 12}};

bool hasMove(const Grid& g) {
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            if (g[r][c] < 1) continue;
            if ((r < 4 && g[r + 1][c] == g[r][c]) || (c < 4 && g[r][c + 1] == g[r][c])) return true;
        }
    return false;
}

class EdgesTest : public BoardTest {
public:
    // For the case tables' actions.
    using BoardTest::board;
    using BoardTest::drag;
    using BoardTest::frames;
    using BoardTest::press;
    using BoardTest::settle;
    void tapCell(int r, int c) {
        down(at(r, c));
        up(at(r, c));
    }

protected:
    // Ends the game the way the timed modes do: the clock runs out.
    void endByTime() {
        board->leftTime = 0;
        frames(1);
        ASSERT_TRUE(board->isGameOver);
    }
    bool hintOnGrid() const {
        if (board->hintNums.empty()) return false;
        for (const auto& t : board->hintNums)
            if (board->getCell(t->mapRow, t->mapCol) != t.get()) return false;
        return true;
    }
};

TEST_F(EdgesTest, NothingActsOnAFinishedGame) {
    struct Case {
        const char* what;
        int button;
        int coins;
        bool video;
    } cases[] = {
        {"pause", 0, 100, false},
        {"double with coins", 2, 100, false},
        {"hammer with coins", 3, 100, false},
        {"shuffle with coins", 4, 100, false},
        {"double by video", 2, 3, true},
        {"hammer by video", 3, 3, true},
        {"shuffle by video", 4, 3, true},
        {"undo", 6, 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(6);
        setGrid(kTwoPairs);
        drag({{0, 0}, {0, 1}});  // one merge, so undo has a snapshot
        settle();
        uiData::curCoin = c.coins;
        bhost->videoReady = c.video;
        endByTime();
        Grid before = values();
        int undo = uiData::undoNum[6], score = uiData::curScore;
        bhost->calls.clear();
        bhost->events.clear();
        press(c.button);
        press(c.button);  // twice quickly
        EXPECT_EQ(uiData::curCoin, c.coins);
        EXPECT_EQ(uiData::curScore, score);
        EXPECT_EQ(uiData::undoNum[6], undo);
        EXPECT_EQ(values(), before);
        EXPECT_FALSE(board->inToolUse);
        EXPECT_TRUE(bhost->rewardsShown.empty());
        EXPECT_EQ(bhost->count("hasRewardAd"), 0);
        EXPECT_TRUE(bhost->events.empty());
        EXPECT_TRUE(dialogs().empty());
        // The wave ends in the fail screen; the finished board is not on offer.
        frames(170);
        EXPECT_EQ(dialogCount("LayerGFail"), 1);
        EXPECT_FALSE(uiData::IsSaveMapInfo[6]);
        EXPECT_EQ(uiData::curCoin, c.coins);
        bhost->rewardsShown.clear();
    }
}

TEST_F(EdgesTest, AVideoWatchedAsTheGameEndsWaitsForTheNextBoard) {
    open(6);
    setGrid(kTwoPairs);
    endByTime();
    Grid before = values();
    ADsControl::storeRewardResult(true, 7);
    frames(2);
    EXPECT_EQ(values(), before);
    EXPECT_EQ(ADsControl::pendingRewardID(), 7);
    board->loadNewGameMapData();
    frames(1);
    EXPECT_EQ(ADsControl::pendingRewardID(), -1);
    EXPECT_EQ(uiData::undoNum[6], 1);  // the shuffle ran on the new board
}

TEST_F(EdgesTest, LeavingThroughPauseDuringTheEndWaveKeepsNoBoardAndCountsTheGame) {
    open(6);
    setGrid(kTwoPairs);
    press(0);  // the pause dialog is up as the clock runs out
    ASSERT_EQ(dialogCount("LayerGPause"), 1);
    int games = uiData::playGameCount;
    endByTime();
    LayerGPause* pause = nullptr;
    for (const auto& k : board->getChildren())
        if (auto* p = dynamic_cast<LayerGPause*>(k.get())) pause = p;
    ASSERT_NE(pause, nullptr);
    pause->goToMainUI();
    frames(2);
    EXPECT_FALSE(board->isRunning());
    EXPECT_FALSE(uiData::IsSaveMapInfo[6]);
    EXPECT_EQ(uiData::playGameCount, games + 1);
}

// A phone may kill the app in the background; the save it makes on the way must
// not offer a continued game that ended during its end wave.
TEST_F(EdgesTest, ABackgroundSaveDuringTheEndWaveKeepsNoBoard) {
    uiData::getInstance();  // as after the splash: the save file was read
    uiData::IsSaveMapInfo[6] = true;
    setGridInto(uiData::mapSaveInfo[6], kTwoPairs);
    open(6);
    ASSERT_TRUE(uiData::IsSaveMapInfo[6]);
    endByTime();
    AppDelegate().applicationDidEnterBackground();
    eng::Director::getInstance()->startAnimation();
    uiData::IsSaveMapInfo[6] = true;
    uiRms::readRMS();
    EXPECT_FALSE(uiData::IsSaveMapInfo[6]);
}

// Dialogs save the player data in the middle of a game (a coin video's reward, a theme
// video). A board kept for resuming earlier must be written as it stands then: a kill
// after that save would otherwise bring the older board back with the coins, letters
// and task progress its moves earned already counted, for the player to earn again.
TEST_F(EdgesTest, ASaveDuringAGameKeepsTheBoardAsItStandsNotAnOlderOne) {
    struct Case {
        bool keptBefore, over;
        bool keptAfter;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    uiData::getInstance();  // as after the splash: the save file was read
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keptBefore ? "kept" : "not kept") + (c.over ? ", over" : ""));
        uiData::IsSaveMapInfo[6] = c.keptBefore;
        setGridInto(uiData::mapSaveInfo[6], kTwoPairs);
        uiData::saveScore[6] = 0;
        open(6);
        setGrid(kTwoPairs);
        drag({{0, 0}, {0, 1}});
        settle();
        ASSERT_GT(uiData::curScore, 0);
        if (c.over) endByTime();
        int score = uiData::curScore;
        board::SavedCells now = {};
        board::writeSaved(board->rules().grid(), now);
        ASSERT_TRUE(uiRms::writeRMS());
        uiData::IsSaveMapInfo[6] = !c.keptAfter;
        uiRms::readRMS();
        EXPECT_EQ(uiData::IsSaveMapInfo[6], c.keptAfter);
        if (!c.keptAfter) continue;
        expectCells(uiData::mapSaveInfo[6], now);
        EXPECT_EQ(uiData::saveScore[6], score);
        EXPECT_GT(uiData::saveLeftTimeMs[6], 0);
    }
}

// The win dialog's way home keeps nothing itself: a board kept for resuming earlier is
// kept as it stands then, or the next save (on the menu) would write the older board
// beside the coins and progress earned since.
TEST_F(EdgesTest, LeavingFromTheWinDialogKeepsAKeptBoardAsItStands) {
    uiData::getInstance();  // as after the splash: the save file was read
    uiData::IsSaveMapInfo[0] = true;
    setGridInto(uiData::mapSaveInfo[0], kTwoPairs);
    uiData::saveScore[0] = 0;
    open(0);
    setGrid(kTwoPairs);
    drag({{0, 0}, {0, 1}});
    settle();
    ASSERT_GT(uiData::curScore, 0);
    board::SavedCells now = {};
    board::writeSaved(board->rules().grid(), now);
    drag({{4, 3}, {4, 4}});  // two 4096s: the win dialog, nothing merged
    LayerWin* win = nullptr;
    for (const auto& k : board->getChildren())
        if (auto* w = dynamic_cast<LayerWin*>(k.get())) win = w;
    ASSERT_NE(win, nullptr);
    win->showHomeScene();
    frames(2);
    EXPECT_FALSE(board->isRunning());
    EXPECT_TRUE(uiData::IsSaveMapInfo[0]);
    expectCells(uiData::mapSaveInfo[0], now);
    EXPECT_EQ(uiData::saveScore[0], uiData::curScore);
}

// A game that ends as the player leaves counts once, and the count stops at the top of its range.
TEST_F(EdgesTest, AGameLeftDuringItsEndWaveCountsWithoutRunningOver) {
    open(6);
    setGrid(kTwoPairs);
    press(0);
    uiData::playGameCount = INT32_MAX;
    endByTime();
    for (const auto& k : board->getChildren())
        if (auto* p = dynamic_cast<LayerGPause*>(k.get())) p->goToMainUI();
    frames(2);
    EXPECT_FALSE(board->isRunning());
    EXPECT_EQ(uiData::playGameCount, INT32_MAX);
}

// Going to the background in the moment between a release and its fall keeps the board
// with its tiles fallen: a kill there brings back the board the fall makes, not one with
// the chain's cells filled in place.
TEST_F(EdgesTest, ABoardKeptBeforeItsFallIsKeptFallen) {
    uiData::getInstance();  // as after the splash: the save file was read
    open(0);
    setGrid(kTwoPairs);
    drag({{0, 0}, {0, 1}});
    ASSERT_TRUE(board->rules().waitingForFall());
    AppDelegate().applicationDidEnterBackground();
    eng::Director::getInstance()->startAnimation();
    ASSERT_TRUE(uiData::IsSaveMapInfo[0]);
    EXPECT_FALSE(board->rules().waitingForFall());
    board::SavedCells kept;
    std::memcpy(kept, uiData::mapSaveInfo[0], sizeof kept);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_GT(kept[r][c][0], 0) << r << "," << c;
    EXPECT_EQ(kept[0][1][0], 2);  // the merged 4 where the chain ended
    settle();
    board::SavedCells after = {};
    board::writeSaved(board->rules().grid(), after);
    EXPECT_EQ(std::memcmp(kept, after, sizeof kept), 0);  // the fall that was due changed nothing more
    EXPECT_EQ(invariants(), "");
}

TEST_F(EdgesTest, EveryGridChangeRunsTheEndTest) {
    struct Case {
        const char* what;
        int mode;
        Grid grid;
        std::function<void(EdgesTest&)> act;
    } cases[] = {
        {"double takes the last move", 0, kOnePair,
         [](EdgesTest& t) {
             t.press(2);
             t.tapCell(4, 4);  // the 4 becomes an 8 beside a 4
         }},
        {"hammer", 0, kOnePair,
         [](EdgesTest& t) {
             t.press(3);
             t.tapCell(4, 4);
         }},
        {"shuffle of a field without a pair",
         1,
         {{-1, -1, -1, -1, -1},
          {-1, 1, 2, 3, -1},
          {-1, 4, 5, 6, -1},
          {-1, 7, 8, 9, -1},
          {-1, -1, -1, -1, -1}},
         [](EdgesTest& t) { t.press(4); }},
        {"undo to a board without a move", 0, kOnePair,
         [](EdgesTest& t) {
             uiData::undoNum[0] = 1;
             setGridInto(uiData::undoMapSaveInfo_1[0], kOnePair);
             uiData::undoMapSaveInfo_1[0][4][4][0] = 3;
             t.press(6);
         }},
        {"undo to a board with a move", 0, kOnePair,
         [](EdgesTest& t) {
             t.drag({{4, 3}, {4, 4}});
             t.settle();
             t.press(6);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.mode);
        uiData::curCoin = 100;
        setGrid(c.grid);
        c.act(*this);
        settle();
        Grid g = values();
        EXPECT_EQ(board->isGameOver, !hasMove(g));
        // The hint names a group still on the grid, or nothing once the game is over.
        if (board->isGameOver) {
            EXPECT_TRUE(board->hintNums.empty());
        } else {
            EXPECT_TRUE(hintOnGrid());
        }
        EXPECT_EQ(invariants(), "");
    }
}

TEST_F(EdgesTest, FreshDealsAlwaysHaveAMove) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        for (int seed = 1; seed <= 40; ++seed) {
            eng::Random::shared().seed(static_cast<unsigned>(seed));
            open(mode);
            EXPECT_FALSE(board->isGameOver) << "first board, seed " << seed;
        }
        for (int i = 0; i < 400; ++i) {
            board->loadNewGameMapData();
            ASSERT_FALSE(board->isGameOver) << "new game " << i;
            ASSERT_TRUE(hasMove(values())) << "new game " << i;
        }
    }
}

TEST_F(EdgesTest, UndoTakesBackWhatTheStepEarned) {
    const int kWord = 0;
    struct Case {
        const char* what;
        bool waitForCoin;     // undo after the coin flight landed, or while it flies
        int rewardMeanwhile;  // coins a dialog gave between the step and the undo
    } cases[] = {{"undo at once", false, 0},
                 {"undo after the coin landed", true, 0},
                 {"a dialog's reward stays", true, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(0);
        uiData::curWordID = kWord;
        uiData::curWordGetCount = 0;
        uiData::wordCharAppear[0] = true;
        uiData::curTaskID = 0;  // coins collected
        uiData::curTaskCount[0] = 0;
        uiData::curCoin = 10;
        uiData::curScore = 0;
        Grid a(5, std::vector<int>(5, 0));
        a[0][0] = 1;
        a[0][1] = uiData::getWordLetterAddId(0);
        setGrid(kTwoPairs, a);
        int high = uiData::highScore, best = uiData::bestNumID;
        for (int cycle = 0; cycle < 10; ++cycle) {
            drag({{0, 0}, {0, 1}});
            if (c.waitForCoin) settle();
            uiData::curCoin += c.rewardMeanwhile;
            press(6);
            settle();
        }
        EXPECT_EQ(uiData::curScore, 0);
        EXPECT_EQ(uiData::curCoin, 10 + 10 * c.rewardMeanwhile);
        EXPECT_EQ(uiData::curTaskCount[0], 0);
        EXPECT_EQ(uiData::curWordGetCount, 0);
        // The best values were reached: they stay (an undo at once comes before the merged tile).
        EXPECT_GE(uiData::highScore, std::max(high, 4));
        if (c.waitForCoin) {
            EXPECT_GE(uiData::bestNumID, std::max(best, 2));
        }
        EXPECT_EQ(values(), kTwoPairs);
        // The letter came back without its add-on, so it may spawn again.
        EXPECT_FALSE(uiData::wordCharAppear[0]);
        EXPECT_EQ(invariants(), "");
    }
}

// A coin in the air is the player's whatever ends its flight: paid once, in the
// save file as well, unless an undo takes its step back.
TEST_F(EdgesTest, ACoinInTheAirIsPaidOnceWhateverEndsItsFlight) {
    using Step = std::function<void(EdgesTest&)>;
    auto dialog = [](EdgesTest& t, const std::string& name) -> LayerBase* {
        for (const auto& k : t.board->getChildren())
            if (k->className() == name) return dynamic_cast<LayerBase*>(k.get());
        ADD_FAILURE() << "no " << name;
        return nullptr;
    };
    Step pauseHome = [&](EdgesTest& t) {
        t.press(0);
        if (auto* p = dynamic_cast<LayerGPause*>(dialog(t, "LayerGPause"))) p->goToMainUI();
        t.frames(2);  // the menu runs
    };
    Step failHome = [&](EdgesTest& t) {
        boardroutes::openFail(t.board, 2);
        if (auto* f = dynamic_cast<LayerGFail*>(dialog(t, "LayerGFail"))) f->goToMainUI();
        t.frames(2);
    };
    Step winHome = [&](EdgesTest& t) {
        boardroutes::openWin(t.board);
        if (auto* w = dynamic_cast<LayerWin*>(dialog(t, "LayerWin"))) w->showHomeScene();
        t.frames(2);
    };
    Step replaced = [](EdgesTest& t) {
        eng::Director::getInstance()->replaceScene(eng::Scene::create());
        t.frames(2);
    };
    // No frame runs in the background: the file is read as after a kill there.
    Step background = [](EdgesTest&) { AppDelegate().applicationDidEnterBackground(); };
    Step backAgain = [](EdgesTest&) {
        AppDelegate().applicationDidEnterBackground();
        AppDelegate().applicationWillEnterForeground();
    };
    Step lands = [](EdgesTest& t) { t.settle(); };
    Step undo = [](EdgesTest& t) { t.press(6); };
    Step none = [](EdgesTest&) {};
    struct Case {
        const char* what;
        Step before, leave, after;
        int paid;
        int inFile;  // coins the save file holds after `leave` (-1: the route writes none)
    } cases[] = {
        {"it lands", none, lands, none, 1, -1},
        {"pause, home", none, pauseHome, none, 1, 1},
        {"fail, home", none, failHome, none, 1, 1},
        {"win, home", none, winHome, none, 1, 1},
        {"the scene is replaced", none, replaced, none, 1, 1},
        {"background, then a kill", none, background, none, 1, 1},
        {"undo, then pause, home", undo, pauseHome, none, 0, 0},
        {"undo, then background", undo, background, none, 0, 0},
        {"background and back, then undo", none, backAgain, undo, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uiData::getInstance();  // as after the splash: the save file was read
        open(0);
        Grid a(5, std::vector<int>(5, 0));
        a[0][0] = 1;
        setGrid(kTwoPairs, a);
        uiData::curCoin = 10;
        drag({{0, 0}, {0, 1}});
        frames(5);  // the coin is in the air
        c.before(*this);
        c.leave(*this);
        if (c.inFile >= 0) {
            int coins = uiData::curCoin;
            uiData::curCoin = -1;
            uiRms::readRMS();
            EXPECT_EQ(uiData::curCoin, 10 + c.inFile) << "in the save file";
            uiData::curCoin = coins;
        }
        eng::Director::getInstance()->startAnimation();
        frames(3);
        c.after(*this);
        settle();
        EXPECT_EQ(uiData::curCoin, 10 + c.paid);
        eng::Director::getInstance()->reset();
    }
}

TEST_F(EdgesTest, UndoOfAToolGivesItsPriceBackAndAnOldSnapshotIsNotOffered) {
    open(0);
    setGrid(kTwoPairs);
    uiData::curCoin = 40;
    press(4);
    EXPECT_EQ(uiData::curCoin, 15);
    settle();
    press(6);
    EXPECT_EQ(uiData::curCoin, 40);
    EXPECT_EQ(values(), kTwoPairs);
    // A history from an earlier run (only grids are saved, not what their steps earned): it is
    // not offered, since its board would come back with the step's earnings kept.
    uiData::undoNum[0] = 1;
    setGridInto(uiData::undoMapSaveInfo_1[0], kOnePair);
    uiData::curScore = 77;
    press(6);
    EXPECT_EQ(values(), kTwoPairs);
    EXPECT_EQ(uiData::undoNum[0], 0);
    EXPECT_EQ(uiData::curScore, 77);
    EXPECT_EQ(uiData::curCoin, 40);
}

TEST_F(EdgesTest, ALetterFlagIsClearedOnlyWhenNoBoardHoldsTheLetter) {
    struct Case {
        const char* what;
        int mode;
        bool savedZeroHoldsIt;
        bool flagAfter;
    } cases[] = {{"mode 3 while the saved mode-0 board holds it", 3, true, true},
                 {"mode 3 without it saved", 3, false, false},
                 {"a new mode-0 board", 0, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uiData::curWordID = 0;
        uiData::curWordGetCount = 1;
        uiData::wordCharAppear[1] = true;
        uiData::IsSaveMapInfo[0] = c.savedZeroHoldsIt;
        setGridInto(uiData::mapSaveInfo[0], kTwoPairs);
        uiData::mapSaveInfo[0][2][2][1] = uiData::getWordLetterAddId(1);
        uiData::IsSaveMapInfo[c.mode] = c.mode == 0 ? c.savedZeroHoldsIt : false;
        open(c.mode);
        EXPECT_EQ(uiData::wordCharAppear[1], c.flagAfter);
        board->loadNewGameMapData();
        EXPECT_EQ(uiData::wordCharAppear[1], c.flagAfter);
        uiData::IsSaveMapInfo[0] = false;
    }
}

TEST_F(EdgesTest, DialogsOverTheBoardStopTheClockAndEndTheChain) {
    struct Case {
        const char* what;
        std::function<void(LayerPairlink*)> openIt;
    } cases[] = {
        {"task dialog the game opens", [](LayerPairlink* b) { boardroutes::openTask(b); }},
        {"rate prompt", [](LayerPairlink* b) { boardroutes::openRate(b); }},
        {"a dialog put on the board by another screen",
         [](LayerPairlink* b) { LayerBase::showDialog(b, LayerGTask::create()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(6);
        setGrid(kTwoPairs);
        drag({{4, 3}, {4, 4}}, false);  // the finger is still down
        ASSERT_TRUE(board->timeRunning);
        frames(10);
        float left = board->leftTime;
        int score = uiData::curScore, undo = uiData::undoNum[6];
        c.openIt(board);
        frames(1);
        EXPECT_FALSE(board->inLinking);
        up(at(4, 4));
        frames(600);
        EXPECT_EQ(values(), kTwoPairs) << "the release merged under the dialog";
        EXPECT_EQ(uiData::curScore, score);
        EXPECT_EQ(uiData::undoNum[6], undo);
        EXPECT_FLOAT_EQ(board->leftTime, left);
        EXPECT_EQ(invariants(), "");
        // Closed, the clock waits for the next touch of the board.
        closeDialogs();
        frames(30);
        EXPECT_FLOAT_EQ(board->leftTime, left);
        down(at(2, 2));
        up(at(2, 2));
        frames(30);
        EXPECT_LT(board->leftTime, left);
    }
}

// The task dialog opened by its button refreshes itself; a coin landing under
// it that completes the task must not stack a second one on top.
TEST_F(EdgesTest, ATaskCompletedUnderItsOpenDialogOpensNoSecond) {
    open(3);
    uiData::curTaskID = 0;
    uiData::curTaskCount[0] = uiData::getTaskMaxCount(0) - 1;
    Grid coin(5, std::vector<int>(5, 0));
    coin[0][0] = 1;
    setGrid(kTwoPairs, coin);
    drag({{0, 0}, {0, 1}});
    frames(5);
    press(5);
    ASSERT_EQ(dialogCount("LayerGTask"), 1);
    settle();
    ASSERT_TRUE(uiData::CheckTaskComplete());
    EXPECT_EQ(dialogCount("LayerGTask"), 1);
}

TEST_F(EdgesTest, NoIdleHintWhileTheTutorialCoversTheBoard) {
    open(0, true);
    ASSERT_EQ(dialogCount("LayerGTeach"), 1);
    audio->clear();
    frames(600);
    EXPECT_EQ(effects("soundapp/wait_hint.mp3"), 0);
    closeDialogs();
    frames(300);
    EXPECT_EQ(effects("soundapp/wait_hint.mp3"), 1);
}

TEST_F(EdgesTest, FailScreenShowsTheBestsOfTheGame) {
    // A continued board: its best tile, not the 2 the screen starts with.
    uiData::IsSaveMapInfo[4] = true;
    setGridInto(uiData::mapSaveInfo[4], kTwoPairs);
    open(4);
    EXPECT_EQ(board->gameBestNumId, 12);
    // A fresh install has no best yet: the box shows the game's.
    uiData::bestNumID = 0;
    eng::RefPtr<LayerGFail> fail = LayerGFail::create(5);
    ASSERT_NE(fail, nullptr);
    auto* best = dynamic_cast<ObjNum*>(fail->bestTile);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->numId, 5);
}

}  // namespace
}  // namespace boardtest

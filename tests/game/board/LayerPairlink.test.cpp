// The board screen's life: building it, the HUD and its buttons, modes,
// restore and new game, saving the board and themes.
#include "engine/scene/Sprite.h"
#include "game/board/LayerGSkillTouch.h"
#include "tests/game/board/BoardFixture.h"

namespace boardtest {
namespace {

// No two edge neighbours share a value, in rows or in columns, so a board set to this grid has no
// move. Tests that need a playable board change a cell or two, and the fail screen test relies on
// the dead end.
const Grid kMixed = {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}};

class ScreenTest : public BoardTest {
protected:
    // A label that was not built gives "(no label)", so a comparison fails with a readable message
    // instead of crashing on a null pointer.
    std::string text(eng::ui::TextAtlas* label) const { return label ? label->getString() : "(no label)"; }
    // Fills the store as a kept game would, so it has to run before open(), which reads it. Slot 0
    // is the tile's value and slot 1 its add-on, here none.
    void saveBoard(int mode, const Grid& v) {
        uiData::IsSaveMapInfo[mode] = true;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) {
                uiData::mapSaveInfo[mode][r][c][0] = v[r][c];
                uiData::mapSaveInfo[mode][r][c][1] = 0;
                uiData::mapSaveInfo[mode][r][c][2] = 77;
            }
    }
};

TEST_F(ScreenTest, BuildsTheHudFromTheSceneFile) {
    open(0);
    for (int i = 0; i < 8; ++i) EXPECT_NE(board->getButton(i), nullptr) << i;
    for (auto* l : {board->labelScore, board->labelHighScore, board->labelCoin, board->labelTask,
                    board->labelUndo, board->labelWord, board->labelMoves, board->labelTime})
        EXPECT_NE(l, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(board->toolVideoIcons[i], nullptr);
        EXPECT_NE(board->toolPriceLabels[i], nullptr);
    }
    auto* bg = dynamic_cast<eng::Sprite*>(board->themeBg);
    ASSERT_NE(bg, nullptr);
    // Only the end of the path is matched, so the folder the resources are found in does not
    // matter.
    EXPECT_NE(bg->getFile().find("theme_shop/theme_bg_3.png"), std::string::npos);
    EXPECT_EQ(board->touchNum->getParent()->getName(), "Node_touch_num");
    EXPECT_EQ(bhost->tracked("Level_Start", "default,default"), 1);
    EXPECT_EQ(text(board->labelTask), "0/10");
    EXPECT_EQ(text(board->labelWord), "0/5");
    EXPECT_EQ(text(board->labelCoin), std::to_string(uiData::curCoin));
}

// Modes 3 and 4 limit moves, 5 and 6 limit time, and mode 0 limits neither. A limit the mode lacks
// stays 0 and its HUD node is hidden; the time label still reads "00:00" there.
TEST_F(ScreenTest, ModeNodesAndLimits) {
    struct {
        int mode, moves;
        float time;
        bool moveNode, timeNode;
        const char* timeText;
    } cases[] = {
        {0, 0, 0, false, false, "00:00"},  {3, 30, 0, true, false, "00:00"}, {4, 60, 0, true, false, "00:00"},
        {5, 0, 120, false, true, "02:00"}, {6, 0, 60, false, true, "01:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        open(c.mode);
        EXPECT_EQ(board->leftMoves, c.moves);
        EXPECT_FLOAT_EQ(board->leftTime, c.time);
        eng::Node* root = board->getSceneRoot();
        EXPECT_EQ(root->findByName("Node_Mode_MoveStep")->isVisible(), c.moveNode);
        EXPECT_EQ(root->findByName("Node_Mode_Time")->isVisible(), c.timeNode);
        EXPECT_EQ(text(board->labelTime), c.timeText);
    }
}

TEST_F(ScreenTest, ClockRunsFromTheFirstTouchAndStopsForDialogs) {
    open(5);
    setGrid(kMixed);
    // Two seconds' worth of frames pass before any touch, and the clock must still show the full
    // allowance.
    frames(120);
    EXPECT_EQ(text(board->labelTime), "02:00");
    down(at(2, 2));
    up(at(2, 2));
    // At 60 frames a second, 61 frames take just over one second: about 118.98 seconds are left,
    // and the label drops the fraction, giving 01:58 and not 01:59.
    frames(61);
    EXPECT_EQ(text(board->labelTime), "01:58");
    press(0);  // pause
    EXPECT_EQ(dialogCount("LayerGPause"), 1);
    float left = board->leftTime;
    frames(300);
    EXPECT_FLOAT_EQ(board->leftTime, left);
    closeDialogs();
    // The clock does not resume by itself when the dialog closes. A tap on a single tile merges
    // nothing but counts as the touch that starts it again.
    down(at(2, 2));
    up(at(2, 2));
    frames(60);
    EXPECT_LT(board->leftTime, left);
}

TEST_F(ScreenTest, ButtonRoutes) {
    struct {
        int button;
        const char* dialog;
        bool stopsClock;
        const char* event;
    } cases[] = {
        {0, "LayerGPause", true, nullptr},          {1, "LayerSms", true, nullptr},
        {5, "LayerGTask", true, "Show_Layer_Task"}, {7, "LayerGWordQuest", true, "Show_Layer_Word"},
        {6, nullptr, false, "Skill_Undo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("button " + std::to_string(c.button));
        open(6);
        // Forced on, since no touch has started the clock yet; otherwise a button that fails to
        // stop it would go unnoticed.
        board->timeRunning = true;
        audio->clear();
        press(c.button);
        EXPECT_EQ(effects("sound/click.mp3"), 1);
        if (c.dialog) {
            EXPECT_EQ(dialogs(), std::vector<std::string>{c.dialog});
        } else {
            EXPECT_TRUE(dialogs().empty());
        }
        // Undo is the one button in the table that opens no dialog, so it must leave the clock
        // running. Its event is tracked even though a fresh board has no step to take back.
        EXPECT_EQ(board->timeRunning, !c.stopsClock);
        if (c.event) {
            EXPECT_EQ(bhost->tracked(c.event), 1);
        }
    }
}

TEST_F(ScreenTest, ToolButtonsShowPriceOrVideoIcon) {
    open(0);
    // The two sides of the limit: 26 coins show the price, while exactly 25 already show the video
    // icon.
    for (int coins : {26, 25}) {
        uiData::curCoin = coins;
        frames(1);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(board->toolPriceLabels[i]->isVisible(), coins > 25) << coins;
            EXPECT_EQ(board->toolVideoIcons[i]->isVisible(), coins <= 25) << coins;
        }
    }
}

// The values are set before opening, so the labels must take them as their starting point and not
// as a change. Score 120 survives only because a kept board exists; a fresh game would start from
// 0.
TEST_F(ScreenTest, OpeningPulsesNothingAndChangesPulseTheirLabel) {
    uiData::curCoin = 40;
    uiData::saveScore[0] = 120;
    uiData::highScore = 500;
    saveBoard(0, kMixed);  // a continued game takes the score it was kept with
    open(0);
    for (auto* l : {board->labelCoin, board->labelScore, board->labelHighScore})
        EXPECT_EQ(l->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(text(board->labelScore), "120");
    uiData::curCoin = 41;
    frames(1);
    EXPECT_EQ(board->labelCoin->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(text(board->labelCoin), "41");
    // Each label watches its own value: the coin going from 40 to 41 must not pulse the score.
    EXPECT_EQ(board->labelScore->getNumberOfRunningActions(), 0u);
}

TEST_F(ScreenTest, CompletedTaskOpensTheTaskScreen) {
    open(0);
    audio->clear();
    // Progress is noticed by the next frame's comparison, not by the write itself. Going from 0 to
    // 4 of 10 plays the progress sound only; 10 of 10 opens the dialog.
    uiData::curTaskCount[0] = 4;
    frames(1);
    EXPECT_EQ(effects("soundapp/gettask.ogg"), 1);
    EXPECT_EQ(text(board->labelTask), "4/10");
    EXPECT_TRUE(dialogs().empty());
    uiData::curTaskCount[0] = 10;
    frames(1);
    EXPECT_EQ(effects("sound/achieveOneAch.mp3"), 1);
    EXPECT_EQ(dialogCount("LayerGTask"), 1);
}

TEST_F(ScreenTest, OpeningDialogDependsOnModeAndSave) {
    struct {
        int mode;
        bool saved;
        const char* dialog;
    } cases[] = {
        {0, false, "LayerGTeach"}, {0, true, "LayerGContinue"}, {3, true, "LayerGContinue"},
        {1, false, nullptr},       {2, false, nullptr},         {6, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.saved ? " saved" : ""));
        // Clears what the case before left in the store, so a board kept for one mode cannot
        // decide the dialog of the next. Saving has to come after it.
        uiData::resetForTests();
        if (c.saved) saveBoard(c.mode, kMixed);
        // The second argument lets the opening dialogs appear; boards opened without it in these
        // tests start with none.
        open(c.mode, true);
        if (c.dialog) {
            EXPECT_EQ(dialogs(), std::vector<std::string>{c.dialog});
        } else {
            EXPECT_TRUE(dialogs().empty());
        }
    }
}

TEST_F(ScreenTest, RestoredSmallFieldGetsItsWallRingBack) {
    Grid stored = kMixed;  // the ring cells hold values, not walls
    // Inside the ring the middle row becomes 2, 2, 2. Without these two changes the 3x3 field
    // would have no pair, and the restored game would be over at once.
    stored[2][2] = 2;
    stored[2][3] = 2;
    saveBoard(1, stored);
    open(1);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(values()[r][c], LayerPairlink::isWallCell(1, r, c) ? -1 : stored[r][c])
                << r << "," << c;
    EXPECT_FALSE(board->isGameOver);
    // The 10s of the stored grid lie in the last column, which turns into wall, so they must not
    // count towards the best; the 9 at row 1, column 3 does.
    EXPECT_EQ(board->gameBestNumId, 9);  // the best tile on the continued board (a 512)
}

// A stored 0, a wall value in a mode without walls and a value far too high are each replaced by a
// tile of at least 1. The unknown add-on 99 is dropped.
TEST_F(ScreenTest, DamagedSavedCellsGetFreshTiles) {
    Grid stored = kMixed;
    stored[1][1] = 0;
    stored[2][2] = -1;
    stored[3][3] = 250;
    saveBoard(0, stored);
    uiData::mapSaveInfo[0][0][0][1] = 99;
    open(0);
    EXPECT_EQ(invariants(), "");
    for (auto [r, c] : {std::pair{1, 1}, {2, 2}, {3, 3}}) EXPECT_GE(values()[r][c], 1);
    EXPECT_EQ(board->getCell(0, 0)->addId, 0);
    down(at(0, 4));  // no blank is left to block the board
    EXPECT_TRUE(board->inLinking);
    up(at(0, 4));
}

// Kept limits are used only within the mode's allowance: 12 moves stay 12 and 41250 ms become
// 41.25 seconds, but 99 moves in mode 4 give 60, and 90000 ms in mode 6 give 60 seconds.
TEST_F(ScreenTest, ContinuedBoardKeepsItsScoreAndLimits) {
    // Zeros are what a file from before holds: the full allowance, as before.
    struct {
        int mode, score, moves, ms;
        int wantMoves;
        float wantTime;
    } cases[] = {
        {3, 345, 12, 0, 12, 0},      {3, 345, 0, 0, 30, 0}, {4, 0, 99, 0, 60, 0},
        {5, 7, 0, 41250, 0, 41.25f}, {6, 7, 0, 0, 0, 60},   {6, 7, 0, 90000, 0, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " moves " + std::to_string(c.moves));
        // Must be overwritten by the kept score, even when that is 0 as in the mode 4 case.
        uiData::curScore = 999;  // another mode's game
        uiData::saveScore[c.mode] = c.score;
        uiData::saveLeftMoves[c.mode] = c.moves;
        uiData::saveLeftTimeMs[c.mode] = c.ms;
        saveBoard(c.mode, kMixed);
        open(c.mode);
        EXPECT_EQ(board->leftMoves, c.wantMoves);
        EXPECT_FLOAT_EQ(board->leftTime, c.wantTime);
        EXPECT_EQ(uiData::curScore, c.score);
        EXPECT_EQ(text(board->labelScore), std::to_string(c.score));
        EXPECT_EQ(values(), kMixed);
    }
}

// One more coin or game at INT32_MAX would overflow a signed integer, so both counters have to
// stay where they are.
TEST_F(ScreenTest, CoinsAndGamesPlayedStopAtTheTopOfTheRange) {
    uiData::curCoin = INT32_MAX;
    uiData::playGameCount = INT32_MAX;
    open(3);
    board->decTaskData(0);  // the coin of a tile reaches the task button
    EXPECT_EQ(uiData::curCoin, INT32_MAX);
    board->showLayerFail();
    EXPECT_EQ(uiData::playGameCount, INT32_MAX);
    frames(1);
    EXPECT_EQ(text(board->labelCoin), "2.1B");  // saturated, and shortened to fit beside the coin
}

TEST_F(ScreenTest, KeepingForResumeStoresBoardScoreAndLimits) {
    open(5);
    settle();
    board->leftTime = 33.5f;
    uiData::curScore = 480;
    board->keepForResume();
    EXPECT_TRUE(uiData::IsSaveMapInfo[5]);
    EXPECT_EQ(uiData::saveScore[5], 480);
    EXPECT_EQ(uiData::saveLeftTimeMs[5], 33500);
    EXPECT_EQ(uiData::saveLeftMoves[5], 0);
    board->leftTime = 0.0001f;  // a last sliver is not the full allowance
    // 0.0001 seconds are 0.1 ms, which would be cut to 0, and a stored 0 is read back as the full
    // allowance. The smallest time kept is therefore 1 ms.
    board->keepForResume();
    EXPECT_EQ(uiData::saveLeftTimeMs[5], 1);
    // A game that is over is not offered again.
    board->isGameOver = true;
    // The flag is still set from the calls above, so this call has to clear it and not merely skip
    // the save.
    board->keepForResume();
    EXPECT_FALSE(uiData::IsSaveMapInfo[5]);
}

TEST_F(ScreenTest, NewGameResetsTheGameAndSavingWritesTheBoard) {
    uiData::curScore = 900;
    open(4);
    board->leftMoves = 3;
    board->isGameOver = true;
    uiData::undoNum[4] = 2;
    uiData::IsSaveMapInfo[4] = true;
    uiData::curWordGetCount = 2;
    // The flag says the letter now wanted is on a board. No board holds it after the new deal, so
    // it must be cleared or the letter could not spawn again.
    uiData::wordCharAppear[2] = true;
    board->loadNewGameMapData();
    EXPECT_EQ(board->leftMoves, 60);
    EXPECT_FALSE(board->isGameOver || board->inToolUse || board->timeRunning);
    EXPECT_EQ(uiData::curScore, 0);
    EXPECT_EQ(uiData::undoNum[4], 0);
    EXPECT_FALSE(uiData::IsSaveMapInfo[4]);
    EXPECT_EQ(board->gameBestNumId, 0);
    EXPECT_FALSE(uiData::wordCharAppear[2]);
    EXPECT_EQ(invariants(), "");
    settle();
    uiData::mapSaveInfo[4][1][1][2] = 55;
    // Writes value and add-on only: the third slot keeps its 55. It does not mark the board as
    // kept either; that is left to keepForResume().
    board->saveMapDataInfo();
    EXPECT_FALSE(uiData::IsSaveMapInfo[4]);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(uiData::mapSaveInfo[4][r][c][0], board->getCell(r, c)->numId);
            EXPECT_EQ(uiData::mapSaveInfo[4][r][c][1], board->getCell(r, c)->addId);
        }
    EXPECT_EQ(uiData::mapSaveInfo[4][1][1][2], 55);
}

TEST_F(ScreenTest, OpeningWithoutASavedBoardStartsAFreshGame) {
    // What a game that ended (fail or win, then home) leaves in the store must not
    // reach the next board of the mode: its score, its undo snapshots, its letter.
    for (int mode : {0, 3}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        uiData::resetForTests();
        uiData::curScore = 130;
        uiData::highScore = 130;
        uiData::undoNum[mode] = 2;
        // The snapshot itself may stay in the store. What keeps it out of reach is the undo count
        // going back to 0, which the press on undo below checks.
        setGridInto(uiData::undoMapSaveInfo_2[mode], kMixed);
        uiData::curWordGetCount = 1;
        uiData::wordCharAppear[1] = true;
        open(mode);
        EXPECT_EQ(uiData::curScore, 0);
        EXPECT_EQ(text(board->labelScore), "0");
        EXPECT_EQ(uiData::undoNum[mode], 0);
        EXPECT_EQ(text(board->labelUndo), "0");
        EXPECT_FALSE(uiData::wordCharAppear[1]);
        Grid dealt = values();
        press(6);  // undo has nothing of the old game to bring back
        EXPECT_EQ(values(), dealt);
        // The best score belongs to the player and not to one game, so it outlives the reset.
        EXPECT_EQ(uiData::highScore, 130);
    }
}

TEST_F(ScreenTest, ThemeReloadRebuildsTheBoardInTheNewArt) {
    open(0);
    setGrid(kMixed);
    // The grid goes to the store before the theme changes, and the reload must give back the same
    // 25 values in the new art.
    board->saveMapDataInfo();
    uiData::curThemeID = 5;
    board->ReloadThemeAllRes();
    EXPECT_EQ(values(), kMixed);
    // Looked up after the reload, since a pointer taken earlier could name a background that has
    // been replaced.
    auto* bg = dynamic_cast<eng::Sprite*>(board->themeBg);
    EXPECT_NE(bg->getFile().find("theme_bg_5.png"), std::string::npos);
    settle();
    EXPECT_EQ(invariants(), "");
}

TEST_F(ScreenTest, FailScreenRestartPlaysOn) {
    open(0);
    setGrid(kMixed);
    // The grid is full, so nothing falls or is dealt; the end test that follows finds no pair and
    // ends the game.
    board->checkDownAndCreateNewElements();
    ASSERT_TRUE(board->isGameOver);
    // The fail screen does not open at once: the end wave runs over the board first.
    frames(60 * 3);
    ASSERT_EQ(dialogCount("LayerGFail"), 1);
    eng::Node* restart = nullptr;
    for (const auto& k : board->getChildren())
        if (std::string(k->className()) == "LayerGFail") restart = k->findByName("Button_3");
    ASSERT_NE(restart, nullptr);
    // The tap goes to the button's position on screen, so it has to wait until the dialog has
    // stopped moving.
    frames(90);  // the dialog has dropped in
    down(restart->getWorldPosition());
    up(restart->getWorldPosition());
    EXPECT_TRUE(dialogs().empty());
    EXPECT_FALSE(board->isGameOver);
    settle();
    EXPECT_EQ(invariants(), "");
}

}  // namespace
}  // namespace boardtest

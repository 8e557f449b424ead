// The board screen: a 5 × 5 grid of tiles that turns finger drags into chains,
// merges released chains, refills the grid, blinks hints, runs the tools and
// undo, and drives the HUD, the mode limits and the dialogs of a game.
//
// The rules are not here: the screen plays a board::BoardGame on the player data
// and takes its steps in the phases it animates (see BoardGame.h); the tiles show
// the game's grid, and every board test checks that they still do.
//
// The code is split by concern:
//   LayerPairlink.cpp        construction, the screen, HUD, modes, deal/restore, themes, per frame
//   LayerPairlinkLink.cpp    touches and chain linking
//   LayerPairlinkMerge.cpp   merge, scoring, fall and refill, coin flight, hints, end of game
//   LayerPairlinkTools.cpp   double, hammer, shuffle, rewarded videos, undo
//   BoardRoutes.h            the dialogs and effects the board opens (the shell implements them)
#pragma once
#include <vector>

#include "engine/base/Types.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"
#include "game/board/ChainBoardLayer.h"
#include "game/board/GameRandom.h"
#include "game/board/LayerGSkillTouch.h"
#include "game/board/model/BoardGame.h"
#include "game/board/model/BoardModel.h"
#include "game/ui/BoardActions.h"

class ObjNum;
class ObjLine;

class LayerPairlink : public ChainBoardLayer, public BoardActions {
public:
    static constexpr int kButtonCount = 8;
    // Chains of this value id (2048) or more are never merged.
    static constexpr int kWinNumId = board::kWinValue;
    static constexpr int kToolPrice = board::kToolPrice;
    // Frames without a drag before the hint blinks.
    static constexpr int kHintFrames = 280;

    // Draw order of the coin flight among the board's children (the others come with the grid).
    static constexpr int kZCoinFlight = 1100;

    // A fresh scene holding one board; the scene stays empty if set-up fails.
    static eng::RefPtr<eng::Scene> createScene();
    static eng::RefPtr<LayerPairlink> create();
    // The board that exists right now, or null; for the driver only (tiles report to their owner).
    static LayerPairlink* getRunningBoard() { return s_runningBoard; }

    // --- the screen (LayerPairlink.cpp)
    bool init() override;
    void update(float dt) override;
    void menuCloseCallback(eng::Ref* sender, TouchEventType type) override;
    void menuItemsCallback(eng::Ref* sender, TouchEventType type) override;
    // The back key with nothing open over the board: the pause button.
    eng::ui::Widget* backButton() override { return mapButtons.empty() ? nullptr : mapButtons[0].get(); }
    void loadMapBg();
    void loadThemeBgRes();
    void ReloadThemeAllRes() override;
    void loadNewGameMapData() override;
    void saveMapDataInfo() override;
    // Stores the game in progress as its mode's resumable board (pause → home, going to
    // the background); a game that is over is not offered again.
    void keepForResume() override;
    // Every save during a game writes the board as it stands when one is kept for resuming:
    // a kill after a dialog's own save must not bring back an older board whose moves'
    // earnings were already saved.
    static void keepSavedBoardCurrent();
    void refreshKeptBoard();
    void ActDownMapStartIn(bool showRequest);
    void ShowStartRequest();
    void updateShowData();
    void showLayerPause();
    // A dialog is going over the board: the clock stops and a chain being dragged ends unmerged.
    void onDialogOpened();
    // Hooks called by a tile being emptied; virtual so tests can watch them.
    // Opens the word-quest dialog.
    void showLayerWordQuest() override;
    // Pulse of the word-quest button.
    void ShowLayerWordQuestBtAction() override;

    // --- linking (LayerPairlinkLink.cpp)
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;

    // --- merge, refill, hints, end (LayerPairlinkMerge.cpp)
    void collectSameToNewElement(const std::vector<ObjNum*>& chain);
    void createNewToolElement(int numId, int row, int col);
    void checkDownAndCreateNewElements() override;
    // Coin flight to the task button from `start` (board coordinates); virtual so tests can watch it.
    void collectCoinToTask(int kind, int addId, const eng::Vec2& start) override;
    void decTaskData(int unused);
    // Pays every coin still in the air at once (the board is left or may be killed in
    // the background); their flights go. Returns how many were paid.
    int payCoinsInFlight();
    void ShowLayerRate();
    void startNoMoreMoveAction();
    void showLayerFail();
    void ShowFailFullAdPreAni();
    void gotoFailScene();
    void onExit() override;

    // --- tools and undo (LayerPairlinkTools.cpp)
    bool btToolsTouchBegin(int toolType);
    bool btToolsTouchEnd(eng::Touch* touch);
    // The same for a point in board coordinates (the overlay and tests).
    bool btToolsTouchEndAt(const eng::Vec2& point);
    bool BtToolSuanXin();
    void UseSkillByVideo(int toolType);
    bool onRewardAdResultLogic();
    void saveUndoMapData();
    void btUndoReloadMapData();

    // --- queries and hooks for tests and the driver (getCell and cellCenter come with the grid)
    // Replaces the tile of one cell at its centre, without animation; the hint list is emptied.
    void setCellForTest(int row, int col, int numId, int addId = 0);
    // Runs the hint search and end test on the grid as it stands (after setCellForTest).
    bool rebuildHintsForTest() { return checkSearchHintIsGameOver(); }
    eng::ui::Button* getButton(int i) const;
    // Wall cells of a mode: outside its playing field.
    static bool isWallCell(int mode, int row, int col);
    // The game the tiles show: the rules' own grid, moves, bests and undo.
    const board::BoardGame& rules() const { return game; }
    // Whether every tile shows what the rules hold for its cell (a tile made as a wall
    // stands for a value it could not draw).
    bool tilesMatchRules() const;
    // The rules' hint, searched once when their grid last changed.
    std::vector<board::Cell> hintCells() const override { return game.hint(); }

    const char* className() const override { return "LayerPairlink"; }
    // The tiles sit in a layer clipped to the playing field, so drops from above stay off the HUD.
    eng::Node* tileLayer() override;

    // --- board state beyond the grid and the chain
    bool inToolUse = false;
    int idleFrames = 0;
    bool timeRunning = false;
    int gameBestNumId = 1;
    int curToolType = 0;
    bool toolByVideo = false;
    // A tool video was asked for and its answer has not come: the tools leave the video
    // cool-down alone, so this keeps a second press from asking for a second one.
    bool toolVideoAsked = false;
    float toolVideoWaited = 0;
    // An answer lost by the host frees the tools' videos after this much play.
    static constexpr float kToolVideoWaitS = 30;
    eng::RefPtr<LayerGSkillTouch> skillTouchLayer;
    int leftMoves = 0;
    float leftTime = 0;

    // HUD (counted references into the scene root)
    std::vector<eng::RefPtr<eng::ui::Button>> mapButtons;
    eng::Node* toolVideoIcons[3] = {};
    eng::Node* toolPriceLabels[3] = {};
    eng::ui::TextAtlas* labelScore = nullptr;
    eng::ui::TextAtlas* labelHighScore = nullptr;
    eng::ui::TextAtlas* labelCoin = nullptr;
    eng::ui::TextAtlas* labelTask = nullptr;
    eng::ui::TextAtlas* labelUndo = nullptr;
    eng::ui::TextAtlas* labelWord = nullptr;
    eng::ui::TextAtlas* labelMoves = nullptr;
    eng::ui::TextAtlas* labelTime = nullptr;
    int shownTaskCount = 0, shownCoin = 0, shownScore = 0, shownHighScore = 0;
    // What each HUD label shows: it is formatted again only when its value changes.
    struct HudValue {
        int a = -1 - 0x7fffffff, b = 0;
    };
    HudValue hudCoin, hudScore, hudHighScore, hudTask, hudUndo, hudWord, hudMoves, hudTime;

protected:
    LayerPairlink();
    ~LayerPairlink() override;
    void onChainTileReached() override { idleFrames = 0; }
    void onGridRemoving() override;

private:
    // A merged tile waiting for its merge group's first action.
    struct PendingMerge {
        int serial, numId, row, col;
    };

    void findHud();
    // The moves or seconds of a fresh game of the current mode.
    void resetLimits();
    // Deals a fresh random grid (walls by mode) that has a move, when a few tries find one.
    void dealNewGrid();
    // Clears the word letter flags whose letter no tile of the running or saved mode-0 board carries.
    void releaseLetterFlags();
    // A dialog (not the tool overlay) lies over the board.
    bool boardCovered() const;
    // Rebuilds the hints after a grid change and ends the game when no move is left.
    void checkEndAfterGridChange();
    // Drops the undo snapshots whose books this run does not hold (taken before a restart).
    void forgetUndoWithoutBooks();
    // A coin flight landed: it pays unless its step was undone meanwhile.
    void landCoin(eng::Node* coin);
    // A coin reached the task button: it pays, booked to `step` (0: to none).
    void coinArrived(int step);
    // Clears what a new game must not inherit: score and undo history (letter flags: releaseLetterFlags).
    void forgetLastGame();
    // Builds the grid from one mode's slot of a saved board; letters dropped when asked.
    void buildGridFromSave(const int (&cells)[kRows][kCols][3], bool dropLetters, const char* what);
    // After a deal or restore: refill blank cells, then the end test.
    void settleDealtGrid();
    // A continued board takes its mode's saved score and limits.
    void restoreScoreAndLimits(int mode);
    // Sets isGameOver and starts the end sequence once per game.
    void endGame();
    void pulse(eng::Node* node);
    void pressTool(int toolType, eng::ui::Button* button);
    // The double tool's overlay cannot be cancelled, so it opens only when some tile can take it.
    bool anyTileCanBeDoubled() const;
    void applyPendingMerge(int serial);
    void flushPendingMerges();
    void writeGrid(int (&cells)[kRows][kCols][3]) const;
    // Tiles for every cell of the rules' grid (the old ones are gone).
    void makeTilesFromRules();
    // An out-of-range snapshot count is reset, and snapshots of an earlier run dropped,
    // before a step takes its snapshot.
    void prepareUndo();
    static board::GameStore storeOf(LayerPairlink* self);
    std::vector<PendingMerge> pendingMerges;
    // The board holds a touch that began on it; a tool opened during it skips its release.
    bool touchHeld = false;
    bool releaseBeforeTool = false;
    bool endSequenceStarted = false;
    // The finished game was counted and saved (the fail screen's way in ran).
    bool endRecorded = false;
    // Coins flying to the task button, with the undo step that earned them.
    struct CoinFlight {
        int step;
        eng::RefPtr<eng::Node> coin;
    };
    std::vector<CoinFlight> coinFlights;
    eng::RefPtr<eng::Node> fieldClip;
    // The board's rules, played on the player data (the game's shared generator draws).
    GameRandom rulesRandom;
    board::BoardGame game;
    bool mismatchSaid = false;

    static LayerPairlink* s_runningBoard;
};

// The paid tools (double, hammer, shuffle) bought with coins or a rewarded
// video, the overlay that waits for a target tile, and undo with two
// snapshots per mode.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "game/ads/ADsControl.h"
#include "game/audio/MusicHelper.h"
#include "game/board/BoardRoutes.h"
#include "game/board/GameRandom.h"
#include "game/board/LayerGSkillTouch.h"
#include "game/board/LayerPairlink.h"
#include "game/data/Tools.h"
#include "game/data/uiData.h"
#include "game/host/JniMethods.h"
#include "game/ui/ObjNum.h"

namespace {

const char* const kToolEvents[3] = {"prop_double", "prop_hammer", "prop_refresh"};
constexpr float kShuffleMoveTime = 0.5f;
// Reward ids of the board's tools: tool type + 5.
constexpr int kFirstToolReward = kRewardToolDouble;

int modeSlot() {
    int m = uiData::curModeID;
    return (m >= 0 && m < uiData::MODE_SLOTS) ? m : 0;
}

// What an undo snapshot knows beyond its grid, so undo takes back what the step
// after it earned. Kept for the run only (the save file holds the grids alone);
// it belongs to its snapshot only while the stored grid is the one it was taken
// with, so a history read from the file restores the grid alone.
struct StepBooks {
    int step = 0;
    int grid[uiData::BOARD_ROWS][uiData::BOARD_COLS][2] = {};
    int score = 0;
    int taskId = 0;
    int taskCount[uiData::TASK_COUNT] = {};
    int wordId = 0;
    int wordCount = 0;
    // Coins the step took and paid since the snapshot; dialogs' rewards are not in it.
    int coins = 0;
};

StepBooks g_books[uiData::MODE_SLOTS][2];
int g_lastStep = 0;

using Cells = int[uiData::BOARD_ROWS][uiData::BOARD_COLS][uiData::CELL_INTS];

void takeBooks(StepBooks& b, const Cells& cells) {
    b = StepBooks();
    b.step = ++g_lastStep;
    for (int r = 0; r < uiData::BOARD_ROWS; ++r)
        for (int c = 0; c < uiData::BOARD_COLS; ++c)
            for (int i = 0; i < 2; ++i) b.grid[r][c][i] = cells[r][c][i];
    b.score = uiData::curScore;
    b.taskId = uiData::curTaskID;
    std::memcpy(b.taskCount, uiData::curTaskCount, sizeof b.taskCount);
    b.wordId = uiData::curWordID;
    b.wordCount = uiData::curWordGetCount;
}

bool booksMatch(const StepBooks& b, const Cells& cells) {
    if (b.step == 0) return false;
    for (int r = 0; r < uiData::BOARD_ROWS; ++r)
        for (int c = 0; c < uiData::BOARD_COLS; ++c)
            for (int i = 0; i < 2; ++i)
                if (b.grid[r][c][i] != cells[r][c][i]) return false;
    return true;
}

}  // namespace

void LayerPairlink::forgetUndoWithoutBooks() {
    int m = modeSlot();
    int n = uiData::undoNum[m];
    if (n < 1) return;
    if (n > 2) n = 2;
    Cells& older = uiData::undoMapSaveInfo_1[m];
    Cells& newer = uiData::undoMapSaveInfo_2[m];
    // A snapshot whose books are gone (taken before the app was restarted) would give
    // its board back but keep what the step after it earned: it is not offered.
    if (!booksMatch(g_books[m][n - 1], n == 2 ? newer : older)) {
        eng::log("LayerPairlink: the undo history of mode %d is from an earlier run; it is not offered", m);
        uiData::undoNum[m] = 0;
        return;
    }
    if (n == 2 && !booksMatch(g_books[m][0], older)) {
        // Only the newer step can be taken back: it becomes the one snapshot held.
        std::memcpy(older, newer, sizeof(Cells));
        g_books[m][0] = g_books[m][1];
        uiData::undoNum[m] = 1;
    }
}

int LayerPairlink::currentUndoStep() const {
    int m = modeSlot();
    int n = uiData::undoNum[m];
    if (n < 1 || n > 2) return 0;
    const StepBooks& b = g_books[m][n - 1];
    return booksMatch(b, n == 2 ? uiData::undoMapSaveInfo_2[m] : uiData::undoMapSaveInfo_1[m]) ? b.step : 0;
}

void LayerPairlink::bookStepCoins(int step, int coins) {
    if (step == 0) return;
    for (auto& b : g_books[modeSlot()])
        if (b.step == step) b.coins += coins;
}

bool LayerPairlink::anyTileCanBeDoubled() const {
    for (const auto& row : mapNums)
        for (const ObjNum* t : row)
            if (t && board::canDouble(t->numId, gameBestNumId)) return true;
    return false;
}

void LayerPairlink::pressTool(int toolType, eng::ui::Button* button) {
    if (isGameOver) return;
    if (toolType == 2 && checkIsInDowning()) return;
    if (toolType == 0 && !inToolUse && !anyTileCanBeDoubled()) {
        eng::log("LayerPairlink: no tile can be doubled; the double tool stays closed");
        return;
    }
    if (uiData::curCoin >= kToolPrice + 1) {
        if (toolType < 2) {
            if (!inToolUse) {
                saveUndoMapData();
                toolByVideo = false;
                btToolsTouchBegin(toolType);
            }
        } else {
            // The price goes into the books of the step it pays for, so undo gives it back.
            saveUndoMapData();
            uiData::curCoin -= kToolPrice;
            bookStepCoins(currentUndoStep(), -kToolPrice);
            BtToolSuanXin();
        }
    } else if (toolVideoAsked) {
        eng::log("LayerPairlink: a tool video is still on its way; tool %d not asked again", toolType);
        return;
    } else if (JniMethods::hasRewardAd()) {
        UseSkillByVideo(toolType);
    } else {
        boardroutes::showNoAdNotice(button);
    }
    JniMethods::trackEvent(kToolEvents[toolType]);
}

bool LayerPairlink::btToolsTouchBegin(int toolType) {
    if (inToolUse) return false;
    if (toolType != 0 && toolType != 1) {
        eng::log("LayerPairlink: tool type %d needs no target; no overlay", toolType);
        return false;
    }
    // The chain under a finger cannot survive a tool that changes the grid, and that
    // finger's release is no target.
    cancelChain();
    releaseBeforeTool = touchHeld;
    curToolType = toolType;
    inToolUse = true;
    eng::RefPtr<LayerGSkillTouch> overlay = LayerGSkillTouch::create(toolType);
    if (!overlay) {
        eng::log("LayerPairlink: the tool overlay could not be made; tool %d cancelled", toolType);
        inToolUse = false;
        toolByVideo = false;
        return false;
    }
    // The overlay is a child of this board, so the board outlives the callback.
    overlay->setReleaseCallFunc([this](eng::Touch* t) { btToolsTouchEnd(t); });
    addChild(overlay, kDialogZOrder);
    skillTouchLayer = overlay;
    if (toolType == 0)
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                ObjNum* t = mapNums[r][c];
                if (t && t->numId > 0 && !board::canDouble(t->numId, gameBestNumId))
                    overlay->addBlackBox(cellCenter(r, c));
            }
    return true;
}

bool LayerPairlink::btToolsTouchEnd(eng::Touch* touch) {
    if (!touch) return false;
    return btToolsTouchEndAt(convertToNodeSpace(touch->getLocation()));
}

bool LayerPairlink::btToolsTouchEndAt(const eng::Vec2& point) {
    if (!inToolUse) return false;
    // A finished game takes no tool (endGame closes the overlay; this is the guard behind it).
    if (isGameOver) return true;
    ObjNum* hit = nullptr;
    for (int r = 0; r < kRows && !hit; ++r)
        for (int c = 0; c < kCols && !hit; ++c)
            if (mapNums[r][c] && mapNums[r][c]->checkTouchIn(point)) hit = mapNums[r][c];
    // A blank waits for the refill: neither tool has anything to act on there.
    if (!hit || hit->checkBlank()) return true;
    if (curToolType == 1) {
        uiData::taksCountModify(board::kToolTask, 1);
        uiData::taksCountModify(board::kHammerTask, 1);
        MusicHelper::shared()->playEffect("soundapp/bt_tools_1.ogg");
        hit->setCollectToBlank();
        DelayCheckDownLogic(0.1f);
    } else {
        int v = hit->numId;
        if (!board::canDouble(v, gameBestNumId)) return true;
        uiData::taksCountModify(board::kToolTask, 1);
        MusicHelper::shared()->playEffect("soundapp/bt_tools_0.ogg");
        // The letter stays on the doubled tile, so its flag stays set: a second copy must not spawn.
        int addId = hit->addId;
        hit->setColorID(v + 1);
        hit->setAddID(addId);
    }
    if (!toolByVideo) {
        int before = uiData::curCoin;
        uiData::curCoin -= kToolPrice;
        if (uiData::curCoin < 0) {
            eng::log("LayerPairlink: a tool was applied without its price in hand; coins set to 0");
            uiData::curCoin = 0;
        }
        bookStepCoins(currentUndoStep(), uiData::curCoin - before);
    }
    inToolUse = false;
    toolByVideo = false;
    if (skillTouchLayer) {
        // The overlay may be the caller: it is released after the frame, not now.
        skillTouchLayer->removeFromParentAndCleanup(true);
        skillTouchLayer = nullptr;
    }
    // The hammer's fall runs the end test; a doubling may take the last move away at once.
    if (curToolType == 0) checkEndAfterGridChange();
    return true;
}

bool LayerPairlink::BtToolSuanXin() {
    cancelChain();
    uiData::taksCountModify(board::kToolTask, 1);
    MusicHelper::shared()->playEffect("soundapp/bt_tools_2.mp3");
    board::Grid g = gridState();
    board::Cell from[kRows][kCols];
    GameRandom rng;
    bool hasMove = board::shuffleGrid(g, rng, from);
    ObjNum* before[kRows][kCols];
    std::memcpy(before, mapNums, sizeof before);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            ObjNum* t = before[from[r][c].row][from[r][c].col];
            mapNums[r][c] = t;
            if (t) t->setRowColInMap(r, c);
        }
    checkSearchHintIsGameOver();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            ObjNum* t = before[r][c];
            if (!t || (t->mapRow == r && t->mapCol == c)) continue;
            moveTileTo(t, cellCenter(t->mapRow, t->mapCol), kShuffleMoveTime, false, false);
            t->inDowning = true;
        }
    if (!hasMove) {
        eng::log("LayerPairlink: no shuffle left a move; the game is over");
        endGame();
    }
    return hasMove;
}

void LayerPairlink::UseSkillByVideo(int toolType) {
    if (!JniMethods::hasRewardAd()) return;
    ADsControl::setShowAdTime();
    JniMethods::showRewardAd(toolType + kFirstToolReward);
    toolVideoAsked = true;
    toolVideoWaited = 0;
}

bool LayerPairlink::onRewardAdResultLogic() {
    int id = ADsControl::pendingRewardID();
    if (id < kRewardToolDouble || id > kRewardToolShuffle) return false;
    // A video watched as the game ended waits for the next board rather than act on a finished one.
    if (isGameOver) return false;
    bool watched = false;
    if (!ADsControl::takeReward(id, &watched)) return false;
    toolVideoAsked = false;
    if (!watched) return false;
    if (id == kFirstToolReward && !anyTileCanBeDoubled()) {
        eng::log("LayerPairlink: no tile can be doubled; the watched video opens no overlay");
        return true;
    }
    saveUndoMapData();
    if (id == kFirstToolReward + 2) {
        BtToolSuanXin();
    } else if (!inToolUse) {
        toolByVideo = true;
        btToolsTouchBegin(id - kFirstToolReward);
    }
    return true;
}

void LayerPairlink::saveUndoMapData() {
    int m = modeSlot();
    int n = uiData::undoNum[m];
    if (n < 0 || n > 2) {
        eng::log("LayerPairlink: undo count %d of mode %d out of range; history restarted", n, m);
        n = 0;
    }
    uiData::undoNum[m] = n;
    forgetUndoWithoutBooks();
    n = uiData::undoNum[m];
    // The books follow their grid: the older snapshot's books go with it when the newer one moves down.
    if (n == 2) g_books[m][0] = g_books[m][1];
    uiData::undoNum[m] = n;
    board::pushUndo(gridState(), uiData::undoNum[m], uiData::undoMapSaveInfo_1[m], uiData::undoMapSaveInfo_2[m]);
    int k = uiData::undoNum[m];
    takeBooks(g_books[m][k - 1], k == 2 ? uiData::undoMapSaveInfo_2[m] : uiData::undoMapSaveInfo_1[m]);
}

void LayerPairlink::btUndoReloadMapData() {
    if (isGameOver) return;
    int m = modeSlot();
    int n = uiData::undoNum[m];
    if (n < 1) return;
    if (n > 2) {
        eng::log("LayerPairlink: undo count %d of mode %d out of range; taken as 2", n, m);
        uiData::undoNum[m] = n = 2;
    }
    forgetUndoWithoutBooks();
    n = uiData::undoNum[m];
    if (n < 1) return;
    const Cells& snapshot = *board::newestUndo(n, uiData::undoMapSaveInfo_1[m], uiData::undoMapSaveInfo_2[m]);
    const StepBooks& books = g_books[m][n - 1];
    // Coins of the step still in the air never land.
    for (size_t i = 0; i < coinFlights.size();) {
        if (coinFlights[i].step == books.step) {
            coinFlights[i].coin->removeFromParentAndCleanup(true);
            coinFlights.erase(coinFlights.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    uiData::curScore = books.score;
    uiData::curCoin = std::max(0, uiData::curCoin - books.coins);
    // A task claimed since has a fresh counter of its own: that one stays.
    for (int t = 0; t < uiData::TASK_COUNT; ++t)
        if (books.taskId == uiData::curTaskID || t != uiData::curTaskID)
            uiData::curTaskCount[t] = books.taskCount[t];
    if (books.wordId == uiData::curWordID) uiData::curWordGetCount = books.wordCount;
    // A counter going back is no progress to announce.
    shownTaskCount = uiData::getTaskCurCount(uiData::curTaskID);
    removeGridTiles();
    buildGridFromSave(snapshot, true, "the undo snapshot");
    uiData::undoNum[m] = n - 1;
    // The restored board carries no letter, so the letters it held may spawn again.
    releaseLetterFlags();
    ActDownMapStartIn(false);
    checkEndAfterGridChange();
}

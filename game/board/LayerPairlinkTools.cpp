// The paid tools (double, hammer, shuffle) bought with coins or a rewarded
// video, the overlay that waits for a target tile, and undo with two
// snapshots per mode.
#include <atomic>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "game/ads/ADsControl.h"
#include "game/audio/MusicHelper.h"
#include "game/board/BoardRoutes.h"
#include "game/board/LayerGSkillTouch.h"
#include "game/board/LayerPairlink.h"
#include "game/board/model/UndoBooks.h"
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

static_assert(board::kTaskCount == uiData::TASK_COUNT, "a book holds every task's count");

// The books of each mode's snapshots, for this run (the save file holds the grids alone).
board::UndoBooks g_books[uiData::MODE_SLOTS];
int g_lastStep = 0;

}  // namespace

board::GameStore LayerPairlink::storeOf(LayerPairlink* self) {
    int m = modeSlot();
    board::GameStore s;
    s.counters = uiData::boardCounters();
    s.movesLeft = &self->leftMoves;
    s.gameBest = &self->gameBestNumId;
    s.undoCount = &uiData::undoNum[m];
    s.undoOlder = &uiData::undoMapSaveInfo_1[m];
    s.undoNewer = &uiData::undoMapSaveInfo_2[m];
    s.books = &g_books[m];
    s.lastStep = &g_lastStep;
    s.nextLetter = [] {
        board::LetterSpawn letter;
        int next = uiData::curWordGetCount;
        if (board::modeRule(uiData::curModeID).letters && !uiData::CheckWordComplete() && next >= 0 &&
            next < uiData::WORD_LEN) {
            letter.addon = uiData::getWordLetterAddId(next);
            letter.onBoard = &uiData::wordCharAppear[next];
        }
        return letter;
    };
    return s;
}

void LayerPairlink::forgetUndoWithoutBooks() {
    if (game.forgetUnbooked())
        eng::log("LayerPairlink: undo snapshots of mode %d from an earlier run are not offered; %d left",
                 modeSlot(), game.undoCount());
}

bool LayerPairlink::anyTileCanBeDoubled() const { return game.anyCanDouble(); }

void LayerPairlink::pressTool(int toolType, eng::ui::Button* button) {
    if (isGameOver) return;
    // Blanks wait for their fall: a tool now would snapshot a board with holes and act on
    // cells about to change.
    if (game.waitingForFall()) return;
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
            game.payPrice();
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
                if (game.grid().value[r][c] > 0 && !game.canDoubleAt({r, c}))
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
    board::Cell at{hit->mapRow, hit->mapCol};
    if (curToolType == 1) {
        game.toolUsed(board::Tool::Hammer);
        MusicHelper::shared()->playEffect("soundapp/bt_tools_1.ogg");
        board::MoveResult emptied;
        game.hammerTile(at, emptied);
        hit->setCollectToBlank();
        DelayCheckDownLogic(0.1f);
    } else {
        int v = hit->numId;
        if (!game.doubleTile(at)) return true;
        game.toolUsed(board::Tool::Double);
        MusicHelper::shared()->playEffect("soundapp/bt_tools_0.ogg");
        // The letter stays on the doubled tile, so its flag stays set: a second copy must not spawn.
        int addId = hit->addId;
        hit->setColorID(v + 1);
        hit->setAddID(addId);
    }
    if (!toolByVideo) {
        int paid = game.payPrice();
        if (paid < kToolPrice)
            eng::log("LayerPairlink: a tool was applied without its price in hand; coins set to 0");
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
    game.toolUsed(board::Tool::Shuffle);
    MusicHelper::shared()->playEffect("soundapp/bt_tools_2.mp3");
    board::Cell from[kRows][kCols];
    bool hasMove = game.shuffle(from);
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
    // An answer that comes while blanks wait for their fall is taken once the tiles have fallen.
    if (game.waitingForFall()) return false;
    // A tool bought with coins while the video played waits for its target first.
    if (inToolUse) return false;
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

void LayerPairlink::prepareUndo() {
    int m = modeSlot();
    int n = uiData::undoNum[m];
    if (n < 0 || n > 2) {
        eng::log("LayerPairlink: undo count %d of mode %d out of range; history restarted", n, m);
        n = 0;
    }
    uiData::undoNum[m] = n;
    forgetUndoWithoutBooks();
}

void LayerPairlink::saveUndoMapData() {
    prepareUndo();
    // The books follow their grid: the newer snapshot's book moves down with it.
    game.snapshot();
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
    int step = game.undoStep();
    // Coins of the step still in the air never land.
    for (size_t i = 0; i < coinFlights.size();) {
        if (coinFlights[i].step == step) {
            coinFlights[i].coin->removeFromParentAndCleanup(true);
            coinFlights.erase(coinFlights.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    int repaired = 0;
    game.takeBackStep(&repaired);
    // A counter going back is no progress to announce.
    shownTaskCount = uiData::getTaskCurCount(uiData::curTaskID);
    removeGridTiles();
    makeTilesFromRules();
    if (repaired)
        eng::log("LayerPairlink: the undo snapshot of mode %d had %d damaged cells; they got fresh tiles", m,
                 repaired);
    // The restored board carries no letter, so the letters it held may spawn again.
    releaseLetterFlags();
    ActDownMapStartIn(false);
    checkEndAfterGridChange();
}

// The paid tools (double, hammer, shuffle) bought with coins or a rewarded
// video, the overlay that waits for a target tile, and undo with two
// snapshots per mode.
#include <atomic>
#include <vector>

#include "engine/base/Log.h"
#include "game/ads/ADsControl.h"
#include "game/app/JniMethods.h"
#include "game/audio/MusicHelper.h"
#include "game/board/BoardRoutes.h"
#include "game/board/LayerGSkillTouch.h"
#include "game/board/LayerPairlink.h"
#include "game/data/uiData.h"
#include "game/ui/ObjNum.h"
#include "game/ui/Tools.h"

namespace {

const char* const kToolEvents[3] = {"prop_double", "prop_hammer", "prop_refresh"};
constexpr int kShufflePasses = 100;
constexpr float kShuffleMoveTime = 0.5f;
// Reward ids of the board's tools: tool type + 5.
constexpr int kFirstToolReward = kRewardToolDouble;

int modeSlot() {
    int m = uiData::curModeID;
    return (m >= 0 && m < uiData::MODE_SLOTS) ? m : 0;
}

}  // namespace

bool LayerPairlink::anyTileCanBeDoubled() const {
    for (const auto& row : mapNums)
        for (const ObjNum* t : row)
            if (t && t->numId > 0 && (t->numId <= 2 || t->numId < gameBestNumId)) return true;
    return false;
}

void LayerPairlink::pressTool(int toolType, eng::ui::Button* button) {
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
            uiData::curCoin -= kToolPrice;
            saveUndoMapData();
            BtToolSuanXin();
        }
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
    // The chain under a finger cannot survive a tool that changes the grid.
    cancelChain();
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
                if (t && t->numId > 2 && t->numId >= gameBestNumId) overlay->addBlackBox(cellCenter(r, c));
            }
    return true;
}

bool LayerPairlink::btToolsTouchEnd(eng::Touch* touch) {
    if (!touch) return false;
    return btToolsTouchEndAt(convertToNodeSpace(touch->getLocation()));
}

bool LayerPairlink::btToolsTouchEndAt(const eng::Vec2& point) {
    if (!inToolUse) return false;
    ObjNum* hit = nullptr;
    for (int r = 0; r < kRows && !hit; ++r)
        for (int c = 0; c < kCols && !hit; ++c)
            if (mapNums[r][c] && mapNums[r][c]->checkTouchIn(point)) hit = mapNums[r][c];
    // A blank waits for the refill: neither tool has anything to act on there.
    if (!hit || hit->checkBlank()) return true;
    if (curToolType == 1) {
        uiData::taksCountModify(20, 1);
        uiData::taksCountModify(19, 1);
        MusicHelper::shared()->playEffect("soundapp/bt_tools_1.ogg");
        hit->setCollectToBlank();
        DelayCheckDownLogic(0.1f);
    } else {
        int v = hit->numId;
        if (!(v <= 2 || v < gameBestNumId)) return true;
        uiData::taksCountModify(20, 1);
        MusicHelper::shared()->playEffect("soundapp/bt_tools_0.ogg");
        int addId = hit->addId;
        int next = uiData::curWordGetCount;
        if (addId >= 2 && addId <= 27 && !uiData::CheckWordComplete() && next >= 0 && next < uiData::WORD_LEN)
            uiData::wordCharAppear[next] = false;
        hit->setColorID(v + 1);
        hit->setAddID(addId);
    }
    if (!toolByVideo) {
        uiData::curCoin -= kToolPrice;
        if (uiData::curCoin < 0) {
            eng::log("LayerPairlink: a tool was applied without its price in hand; coins set to 0");
            uiData::curCoin = 0;
        }
    }
    inToolUse = false;
    toolByVideo = false;
    if (skillTouchLayer) {
        // The overlay may be the caller; it keeps itself alive for the call.
        skillTouchLayer->removeFromParentAndCleanup(true);
        skillTouchLayer = nullptr;
    }
    return true;
}

bool LayerPairlink::BtToolSuanXin() {
    cancelChain();
    uiData::taksCountModify(20, 1);
    MusicHelper::shared()->playEffect("soundapp/bt_tools_2.mp3");
    struct Start {
        ObjNum* tile;
        int row, col;
    };
    std::vector<Start> starts;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (mapNums[r][c] && mapNums[r][c]->numId != -1) starts.push_back({mapNums[r][c], r, c});
    bool hasMove = false;
    std::vector<ObjNum*> list;
    for (int pass = 0; pass < kShufflePasses && !hasMove; ++pass) {
        list.clear();
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                ObjNum* t = mapNums[r][c];
                if (!t || t->numId == -1) continue;
                int at = Tools::getRandomInt(static_cast<int>(list.size()));
                list.insert(list.begin() + at, t);
            }
        size_t n = list.size();
        for (size_t j = 0; j < n / 2; ++j) {
            ObjNum* a = list[j];
            ObjNum* b = list[n - 1 - j];
            int ra = a->mapRow, ca = a->mapCol, rb = b->mapRow, cb = b->mapCol;
            mapNums[ra][ca] = b;
            mapNums[rb][cb] = a;
            a->setRowColInMap(rb, cb);
            b->setRowColInMap(ra, ca);
        }
        hasMove = !checkSearchHintIsGameOver();
    }
    for (const Start& s : starts) {
        if (s.tile->mapRow == s.row && s.tile->mapCol == s.col) continue;
        moveTileTo(s.tile, cellCenter(s.tile->mapRow, s.tile->mapCol), kShuffleMoveTime, false, false);
        s.tile->inDowning = true;
    }
    if (!hasMove)
        eng::log("LayerPairlink: %d shuffles left no move; the board stays as it is", kShufflePasses);
    return hasMove;
}

void LayerPairlink::UseSkillByVideo(int toolType) {
    if (!JniMethods::hasRewardAd()) return;
    ADsControl::setShowAdTime();
    JniMethods::showRewardAd(toolType + kFirstToolReward);
}

bool LayerPairlink::onRewardAdResultLogic() {
    int id = ADsControl::pendingRewardID();
    if (id < kRewardToolDouble || id > kRewardToolShuffle) return false;
    bool watched = false;
    if (!ADsControl::takeReward(id, &watched)) return false;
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
    if (n == 0) {
        writeGrid(uiData::undoMapSaveInfo_1[m]);
        uiData::undoNum[m] = 1;
    } else if (n == 1) {
        writeGrid(uiData::undoMapSaveInfo_2[m]);
        uiData::undoNum[m] = 2;
    } else {
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                for (int i = 0; i < 3; ++i)
                    uiData::undoMapSaveInfo_1[m][r][c][i] = uiData::undoMapSaveInfo_2[m][r][c][i];
        writeGrid(uiData::undoMapSaveInfo_2[m]);
        uiData::undoNum[m] = 2;
    }
}

void LayerPairlink::btUndoReloadMapData() {
    int m = modeSlot();
    int n = uiData::undoNum[m];
    if (n < 1) return;
    if (n > 2) {
        eng::log("LayerPairlink: undo count %d of mode %d out of range; taken as 2", n, m);
        n = 2;
    }
    removeGridTiles();
    buildGridFromSave(n == 2 ? uiData::undoMapSaveInfo_2[m] : uiData::undoMapSaveInfo_1[m], true,
                      "the undo snapshot");
    // The restored board carries no letter, so the next letter may spawn again;
    // a set flag would keep it off the board for the rest of the game.
    if (!uiData::CheckWordComplete() && uiData::curWordGetCount >= 0 &&
        uiData::curWordGetCount < uiData::WORD_LEN)
        uiData::wordCharAppear[uiData::curWordGetCount] = false;
    uiData::undoNum[m] = n - 1;
    ActDownMapStartIn(false);
}

// Turning touches into chains: starting a chain on a tile, extending it through
// edge neighbours of the same value, backtracking, the link lines that follow
// the finger, and handing a released chain to the merge.
//
// One finger drives a chain: a second touch that begins while a chain is being
// dragged is not taken, and moves or ends of other touches are ignored.
#include "engine/base/Log.h"
#include "game/audio/MusicHelper.h"
#include "game/board/BoardRoutes.h"
#include "game/board/ChainLink.h"
#include "game/board/LayerPairlink.h"
#include "game/board/ObjLine.h"
#include "game/board/ObjNum.h"

bool LayerPairlink::checkIsInDowning() const {
    for (const auto& row : mapNums)
        for (ObjNum* t : row)
            if (t && t->inDowning) return true;
    return false;
}

bool LayerPairlink::onTouchBegan(eng::Touch* touch, eng::Event*) {
    if (isGameOver) return false;
    if (inToolUse) return true;
    if (checkIsInDowning()) return false;
    if (inLinking) return false;
    // Emptied tiles wait a moment for the fall; a chain started on them would
    // merge blanks or be cut by the fall.
    for (const auto& row : mapNums)
        for (ObjNum* t : row)
            if (t && t->checkBlank()) return false;
    timeRunning = true;
    eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            ObjNum* tile = mapNums[r][c];
            if (!tile || !tile->checkTouchIn(p)) continue;
            MusicHelper::shared()->playEffect("soundapp/line_connect_01.mp3");
            tile->startTouchAction();
            inLinking = true;
            chainTouchId = touch->getId();
            if (touchNum) {
                touchNum->setColorID(tile->numId);
                touchNum->setVisible(true);
            }
            lineNums.clear();
            lineObjs.clear();
            chainlink::addLink(this, lineNums, lineObjs, tile, cellCenter(r, c), tile->numId, kZLine);
            curLineIndex = 0;
            return true;
        }
    return true;
}

void LayerPairlink::setCurTouchLineInfo(const eng::Vec2& point) {
    if (curLineIndex < 0 || curLineIndex >= static_cast<int>(lineObjs.size())) return;
    chainlink::pointLine(lineObjs[curLineIndex], point);
}

bool LayerPairlink::checkSameColorAndCanDis(ObjNum* tile) {
    return chainlink::extendOrBacktrack(lineNums, lineObjs, curLineIndex, tile);
}

void LayerPairlink::onTouchMoved(eng::Touch* touch, eng::Event*) {
    if (!inLinking || isGameOver || inToolUse || touch->getId() != chainTouchId) return;
    eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    idleFrames = 0;
    setCurTouchLineInfo(p);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            ObjNum* tile = mapNums[r][c];
            if (!tile || !tile->checkTouchIn(p)) continue;
            idleFrames = 0;
            if (!checkSameColorAndCanDis(tile)) continue;
            tile->startTouchAction();
            setCurTouchLineInfo(cellCenter(r, c));
            chainlink::addLink(this, lineNums, lineObjs, tile, cellCenter(r, c), lineNums.front()->numId,
                               kZLine);
            int n = static_cast<int>(lineNums.size());
            MusicHelper::shared()->playEffect(chainlink::linkSound(n).c_str());
            curLineIndex = n - 1;
        }
    if (touchNum && !lineNums.empty())
        touchNum->setColorID(lineNums.front()->numId +
                             ObjNum::getNumIdByDataValue(static_cast<int>(lineNums.size())));
}

void LayerPairlink::cancelChain() {
    inLinking = false;
    chainTouchId = -1;
    if (touchNum) touchNum->setVisible(false);
    for (const auto& row : mapNums)
        for (ObjNum* t : row)
            if (t) t->clearInPressed();
    for (ObjLine* line : lineObjs) line->removeFromParentAndCleanup(true);
    lineObjs.clear();
    lineNums.clear();
    curLineIndex = 0;
}

void LayerPairlink::onTouchEnded(eng::Touch* touch, eng::Event*) {
    if (isGameOver) {
        // The game ended under the finger: drop the chain so no line is left behind.
        if (inLinking && touch->getId() == chainTouchId) cancelChain();
        return;
    }
    if (btToolsTouchEnd(touch)) return;
    if (!inLinking || touch->getId() != chainTouchId) return;
    std::vector<ObjNum*> chain = lineNums;
    cancelChain();
    if (chain.size() >= 2) {
        if (chain.front()->numId < kWinNumId) {
            saveUndoMapData();
            collectSameToNewElement(chain);
            DelayCheckDownLogic(0.05f);
        } else {
            boardroutes::openWin(this);
        }
    }
}

void LayerPairlink::onTouchCancelled(eng::Touch* touch, eng::Event*) {
    if (inLinking && touch->getId() == chainTouchId) cancelChain();
}

// Turning touches into chains: starting a chain on a tile, extending it through
// edge neighbours of the same value, backtracking, the link lines that follow
// the finger, and handing a released chain to the merge.
//
// One finger drives a chain: a second touch that begins while a chain is being
// dragged is not taken, and moves or ends of other touches are ignored.
#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "game/audio/MusicHelper.h"
#include "game/board/BoardRoutes.h"
#include "game/board/LayerPairlink.h"
#include "game/board/ObjLine.h"
#include "game/board/ObjNum.h"

namespace {
constexpr float kPi = 3.14159265358979f;
}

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
            eng::RefPtr<ObjLine> line = ObjLine::create(tile->numId, 0);
            line->setPosition(cellCenter(r, c));
            line->setScaleX(0);
            line->setRowColInMap(r, c);
            tile->setInPressed(true);
            lineObjs.push_back(line.get());
            lineNums.push_back(tile);
            curLineIndex = 0;
            addChild(line, kZLine);
            return true;
        }
    return true;
}

void LayerPairlink::setCurTouchLineInfo(const eng::Vec2& point) {
    if (curLineIndex < 0 || curLineIndex >= static_cast<int>(lineObjs.size())) return;
    ObjLine* line = lineObjs[curLineIndex];
    eng::Vec2 d = point - line->getPosition();
    float dist = d.length();
    float angle = 0;
    if (dist > 0) {
        float cosv = d.x / dist;
        if (cosv > 1) cosv = 1;
        if (cosv < -1) cosv = -1;
        angle = std::acos(cosv) * 180.0f / kPi;
        if (d.y < 0) angle = -angle;
    }
    line->setRotation(-angle);
    line->setScaleX(dist / static_cast<float>(kCellPitch));
}

bool LayerPairlink::checkSameColorAndCanDis(ObjNum* tile) {
    if (!tile || lineNums.empty() || curLineIndex < 0 || curLineIndex >= static_cast<int>(lineNums.size()))
        return false;
    ObjNum* end = lineNums[curLineIndex];
    if (tile->numId != end->numId) return false;
    int dr = tile->mapRow - end->mapRow, dc = tile->mapCol - end->mapCol;
    bool neighbour = (dc == 0 && (dr == 1 || dr == -1)) || (dr == 0 && (dc == 1 || dc == -1));
    if (!neighbour) return false;
    if (!tile->checkIsInPressed()) return true;
    int index = -1;
    for (int i = 0; i + 1 < static_cast<int>(lineNums.size()); ++i)
        if (lineNums[i] == tile) index = i;
    if (index < 0) return false;
    curLineIndex = index;
    while (static_cast<int>(lineNums.size()) > index + 1) {
        lineObjs.back()->removeFromParentAndCleanup(true);
        lineObjs.pop_back();
        lineNums.back()->clearInPressed();
        lineNums.pop_back();
    }
    return false;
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
            eng::RefPtr<ObjLine> line = ObjLine::create(lineNums.front()->numId, 0);
            line->setPosition(cellCenter(r, c));
            line->setScaleX(0);
            line->setRowColInMap(r, c);
            tile->setInPressed(true);
            lineObjs.push_back(line.get());
            lineNums.push_back(tile);
            int n = static_cast<int>(lineNums.size());
            char sound[48];
            std::snprintf(sound, sizeof sound, "soundapp/line_connect_%02d.mp3", n < 15 ? n : 15);
            MusicHelper::shared()->playEffect(sound);
            curLineIndex = n - 1;
            addChild(line, kZLine);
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

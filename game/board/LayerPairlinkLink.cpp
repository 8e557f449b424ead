// Turning touches into chains: starting a chain on a tile, extending it through
// edge neighbours of the same value, backtracking, the link lines that follow
// the finger, and handing a released chain to the merge.
//
// One finger drives a chain: a second touch that begins while a chain is being
// dragged is not taken, and moves or ends of other touches are ignored.
#include "game/board/BoardRoutes.h"
#include "game/board/LayerPairlink.h"
#include "game/ui/ObjNum.h"

bool LayerPairlink::onTouchBegan(eng::Touch* touch, eng::Event*) {
    if (isGameOver) return false;
    releaseBeforeTool = false;
    if (inToolUse) return true;
    if (checkIsInDowning()) return false;
    if (inLinking) return false;
    // Emptied tiles wait a moment for the fall; a chain started on them would
    // merge blanks or be cut by the fall.
    if (game.waitingForFall()) return false;
    timeRunning = true;
    touchHeld = true;
    beginChain(touch);
    return true;
}

void LayerPairlink::onTouchMoved(eng::Touch* touch, eng::Event*) {
    if (!inLinking || isGameOver || inToolUse || touch->getId() != chainTouchId) return;
    eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    idleFrames = 0;
    // Every tile the finger is over also counts as activity (onChainTileReached).
    extendChain(p);
}

void LayerPairlink::onTouchEnded(eng::Touch* touch, eng::Event*) {
    touchHeld = false;
    // A tool that opened under a finger (a video paid out mid-drag) waits for a tap of its own.
    if (releaseBeforeTool) {
        releaseBeforeTool = false;
        return;
    }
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
            // The merge takes its own undo snapshot.
            collectSameToNewElement(chain);
            DelayCheckDownLogic(0.05f);
        } else {
            boardroutes::openWin(this);
        }
    }
}

void LayerPairlink::onTouchCancelled(eng::Touch* touch, eng::Event* event) {
    touchHeld = false;
    releaseBeforeTool = false;
    ChainBoardLayer::onTouchCancelled(touch, event);
}

/*
 * Keeps a tile's two pieces of art, the number and the add-on, in step with numId and addId.
 * init() builds both; later setColorID() replaces the number and setAddID() the add-on, each
 * without touching the other's node. setCollectToBlank() hides both and tells the owner what was
 * collected. A wall tile has no art, so the node pointers are checked before use.
 */
#include "game/ui/ObjNum.h"

#include <cstdio>
#include <string>

#include "engine/actions/Action.h"
#include "engine/assets/SceneFile.h"
#include "engine/base/Log.h"
#include "game/audio/MusicHelper.h"
#include "game/board/model/BoardModel.h"
#include "game/data/uiData.h"
#include "game/ui/ObjNumTouchExp.h"
#include "game/ui/uiTools.h"

const eng::Vec2 ObjNum::ADD_OFF_XY(30.0f, 30.0f);

eng::RefPtr<ObjNum> ObjNum::create(int numId) { return create(numId, 0); }

eng::RefPtr<ObjNum> ObjNum::create(int numId, int addId) {
    eng::RefPtr<ObjNum> tile(new ObjNum());
    if (!tile->init(numId, addId)) return nullptr;
    return tile;
}

bool ObjNum::init(int numId) { return init(numId, 0); }

bool ObjNum::init(int numId, int addId) {
    if (!eng::Node::init()) return false;
    this->numId = numId;
    this->addId = addId;
    if (numId == -1) return true;
    loadElement();
    // Runs after loadElement(), because a letter has to hide the spriteNum found there.
    if (addId > 0) setAddID(addId);
    return true;
}

void ObjNum::loadElement() {
    // Built by hand: a tile is made on every merge and refill, and snprintf costs more than the rest.
    const std::string file = "theme_" + std::to_string(static_cast<int>(uiData::curThemeID)) +
                             "/Node_element_ID_" + std::to_string(numId) + ".csb";
    eng::RefPtr<eng::Node> art = eng::SceneFile::createNode(file);
    // Points inside the art just loaded, so it must be cleared whenever that art is removed.
    spriteNum = art->findByName("Sprite_Num");
    uiTools::playTimeLineAni(art, file, true);
    addChild(art);
    elementNode = art;
}

void ObjNum::setAddID(int addId) {
    if (numId == -1) return;
    this->addId = addId;
    if (addNode) {
        addNode->removeFromParentAndCleanup(true);
        addNode = nullptr;
    }
    // Only a letter stands in for the number; anything else shows it again.
    if (spriteNum) spriteNum->setVisible(addId <= 1);
    if (addId <= 0) return;
    char file[64];
    std::snprintf(file, sizeof file, "element/Node_Element_ADD_ID_%d.csb", addId);
    eng::RefPtr<eng::Node> art = eng::SceneFile::createNode(file);
    // Order 1 keeps the add-on above the number, even when setColorID() adds new number art later.
    addChild(art, 1);
    addNode = art;
    if (addId == 1) {
        art->setPosition(ADD_OFF_XY);
    } else {
        art->setPosition(eng::Vec2(0.0f, 0.0f));
    }
}

void ObjNum::setColorID(int numId) {
    // A tile set to -1 stays a wall: every later call stops here.
    if (this->numId == -1) return;
    this->numId = numId;
    if (elementNode) {
        elementNode->removeFromParentAndCleanup(true);
        elementNode = nullptr;
        spriteNum = nullptr;
    }
    if (numId >= 0) loadElement();
}

void ObjNum::setRowColInMap(int row, int col) {
    mapRow = row;
    mapCol = col;
}

bool ObjNum::checkTouchIn(const eng::Vec2& point) const {
    if (numId == -1) return false;
    // A tile at (200, 300) is hit for x from 150 to 250 and y from 250 to 350.
    const eng::Vec2& p = getPosition();
    return point.x >= p.x - kTouchHalfSide && point.x <= p.x + kTouchHalfSide &&
           point.y >= p.y - kTouchHalfSide && point.y <= p.y + kTouchHalfSide;
}

int ObjNum::getDataNumValue() const {
    if (numId < 0) return 0;
    // Id 10 gives 1024; shifting by 31 would overflow a 32-bit int, hence the cap.
    if (numId > 30) {
        eng::log("ObjNum: value id %d is beyond the scale; value capped at 2^30", numId);
        return 1 << 30;
    }
    return 1 << numId;
}

int ObjNum::getNumIdByDataValue(int v) { return board::numIdByDataValue(v); }

void ObjNum::setCollectToBlank() {
    // Also makes a repeated call harmless: the first one sets numId to 0, so a coin or letter is
    // not collected twice.
    if (numId <= 0) return;
    if (elementNode) elementNode->setVisible(false);
    // Set before the owner is called, so that checkBlank() is already true if the owner looks at
    // this tile.
    numId = 0;
    TileOwner* board = owner;
    if (addId == 1) {
        if (board)
            board->collectCoinToTask(0, 1, getPosition() + ADD_OFF_XY);
        else
            eng::log("ObjNum: coin emptied on a tile with no owner; no coin flight");
    } else if (addId > 1) {
        // The letter is counted before the test below, which opens the quest for a complete word
        // or a count of 1. Other letters only play a sound and pulse the button.
        uiData::boardCounters().letterCollected();
        if (board) board->ShowLayerWordQuestBtAction();
        if (uiData::CheckWordComplete() || uiData::curWordGetCount == 1) {
            MusicHelper::shared()->playEffect("sound/achieveOneAch.mp3");
            if (board) board->showLayerWordQuest();
        } else {
            MusicHelper::shared()->playEffect("soundapp/gettask.ogg");
        }
        if (!board) eng::log("ObjNum: letter collected on a tile with no owner; counted only");
    }
    if (addNode) addNode->setVisible(false);
    // Cleared last, since the branches above choose by it. The hidden nodes stay as children until
    // setColorID() or setAddID() replaces them.
    addId = 0;
}

void ObjNum::setBlinkAction() {
    if (!elementNode) return;
    // One fade out and back takes 0.32 s, so the three rounds last 0.96 s.
    auto blink = eng::Sequence::create(eng::FadeTo::create(0.16f, 150), eng::FadeTo::create(0.16f, 255));
    elementNode->runAction(eng::Repeat::create(blink, 3));
}

void ObjNum::startTouchAction() {
    if (elementNode)
        elementNode->runAction(
            eng::Sequence::create(eng::ScaleTo::create(0.1f, 1.1f), eng::ScaleTo::create(0.1f, 1.0f)));
    eng::RefPtr<ObjNumTouchExp> flash = ObjNumTouchExp::create(numId, 0);
    // Order -1 puts the flash behind the number art.
    if (flash) addChild(flash, -1);
}

/*
 * Builds the game-over dialog from the current score and two tiles, then routes its buttons to
 * restart, theme shop or home. Leaving for home is the path that changes stored player data and
 * saves it; restarting only asks the board for new map data.
 */
#include "game/screens/LayerGFail.h"

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "game/data/uiData.h"
#include "game/data/uiRms.h"
#include "game/ui/ObjNum.h"
#include "game/ui/Routes.h"
#include "game/ui/uiTools.h"

eng::RefPtr<LayerGFail> LayerGFail::create(int lastNumId, BoardActions* board) {
    eng::RefPtr<LayerGFail> layer(new LayerGFail());
    layer->board = board;
    if (!layer->init(lastNumId)) return nullptr;
    return layer;
}

// Hangs a tile at 0.8 scale under the named node. A missing node or a tile that cannot be created
// gives null, and the dialog opens without it. The returned pointer does not own the tile.
static eng::Node* addTileUnder(eng::Node* root, const char* nodeName, int numId) {
    eng::Node* holder = root->findByName(nodeName);
    if (!holder) {
        eng::log("LayerGFail: no %s in Scene_G_Fail.csb; that tile is not shown", nodeName);
        return nullptr;
    }
    eng::RefPtr<ObjNum> tile = ObjNum::create(numId, 0);
    if (!tile) return nullptr;
    tile->setScale(0.8f);
    holder->addChild(tile);
    return tile.get();
}

bool LayerGFail::init(int lastNumId) {
    if (!LayerBase::init()) return false;
    dialogkit::openDropIn(this, "Scene_G_Fail.csb");
    buttons = dialogkit::bindButtons(this, m_rootNode, kButtonCount);
    if (auto* score = dynamic_cast<eng::ui::TextAtlas*>(m_rootNode->findByName("AtlasLabel_score")))
        uiTools::setNumberLabel(score, uiData::curScore);
    else
        eng::log("LayerGFail: no AtlasLabel_score in Scene_G_Fail.csb; the score is not shown");
    // Before any best was kept (a fresh install), the game just played holds it.
    bestTile = addTileUnder(m_rootNode, "Node_best", std::max(uiData::bestNumID, lastNumId));
    // Shows the finished game's own tile even when the record is higher: with a record of 9 and a
    // last id of 7, the two nodes show 9 and 7.
    lastTile = addTileUnder(m_rootNode, "Node_last", lastNumId);
    return true;
}

void LayerGFail::menuItemsCallback(eng::Ref* sender, TouchEventType type) {
    switch (dialogkit::releasedButton(buttons, sender, type)) {
        case 1:
            showLayerGThemeShop();
            break;
        case 2:
        case 4:
            goToMainUI();
            break;
        case 3:
            goToRestartNewGame();
            break;
        default:
            break;  // 0 is the score plate: it only clicks
    }
}

void LayerGFail::goToMainUI() {
    // The store's first creation reads the save file: before anything is changed in it.
    uiData::getInstance();
    int m = dialogkit::modeSlot("LayerGFail");
    // A negative slot means there is no mode entry to clear; indexing with it would leave the
    // arrays. The score list and the save still follow.
    if (m >= 0) {
        uiData::IsSaveMapInfo[m] = false;
        uiData::undoNum[m] = 0;
    }
    // Must come before writeRMS, as must the clearing above, or the file would keep the old
    // values.
    uiData::updateScoreTop();
    uiRms::writeRMS();
    routes::goHome();
}

void LayerGFail::goToRestartNewGame() {
    if (board) board->loadNewGameMapData();
    closeDialog();
}

void LayerGFail::showLayerGThemeShop() { routes::openThemeShop(getParent(), board); }

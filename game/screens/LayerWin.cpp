/*
 * Offers two ways on after a win: button 0 leaves for the home scene, and button 1 has the board
 * deal a new game and then closes the dialog.
 */
#include "game/screens/LayerWin.h"

#include "game/ui/Routes.h"
#include "game/ui/uiTools.h"

eng::RefPtr<LayerWin> LayerWin::create(BoardActions* board) {
    eng::RefPtr<LayerWin> layer(new LayerWin());
    layer->board = board;
    if (!layer->init()) return nullptr;
    return layer;
}

bool LayerWin::init() {
    if (!LayerBase::init()) return false;
    loadSceneRoot("Scene_G_Win.csb");
    buttons = dialogkit::bindButtons(this, m_rootNode, kButtonCount);
    uiTools::uiOpenEffect(m_rootNode, nullptr, 0.65f, 0.3f, 0.3f);
    return true;
}

void LayerWin::menuItemsCallback(eng::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::ENDED) return;
    // Uses indexOf directly, so unlike releasedButton no click sound plays when the touch begins.
    switch (dialogkit::indexOf(buttons, sender)) {
        case 0:
            showHomeScene();
            break;
        case 1:
            restarGameScene();
            break;
        default:
            break;
    }
}

void LayerWin::showHomeScene() { routes::goHome(); }

void LayerWin::restarGameScene() {
    // Without a board, the button just closes the dialog.
    if (board) board->loadNewGameMapData();
    closeDialog();
}

/*
 * Opens the resume prompt and maps a released button to one of three outcomes: home, close over
 * the board as it stands, or load a new board and close. Continue and new game are also reported
 * to analytics.
 */
#include "game/screens/LayerGContinue.h"

#include "game/host/JniMethods.h"
#include "game/ui/Routes.h"

eng::RefPtr<LayerGContinue> LayerGContinue::create(BoardActions* board) {
    eng::RefPtr<LayerGContinue> layer(new LayerGContinue());
    layer->board = board;
    if (!layer->init()) return nullptr;
    return layer;
}

bool LayerGContinue::init() {
    if (!LayerBase::init()) return false;
    dialogkit::openDropIn(this, "Scene_G_Continue.csb");
    buttons = dialogkit::bindButtons(this, m_rootNode, kButtonCount);
    return true;
}

void LayerGContinue::menuItemsCallback(eng::Ref* sender, TouchEventType type) {
    switch (dialogkit::releasedButton(buttons, sender, type)) {
        // The index is the button's place in the bound list; a touch that releases none of them
        // falls to default and does nothing.
        case 0:
            goToMainUI();
            break;
        case 1:
            JniMethods::trackEvent("GaneContinue");
            closeDialog();
            break;
        case 2:
            JniMethods::trackEvent("GaneNew");
            goToNewGame();
            break;
        default:
            break;
    }
}

void LayerGContinue::goToMainUI() { routes::goHome(); }

void LayerGContinue::goToNewGame() {
    // Without a board the dialog just closes.
    if (board) board->loadNewGameMapData();
    closeDialog();
}

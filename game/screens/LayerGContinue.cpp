#include "game/screens/LayerGContinue.h"

#include "game/app/JniMethods.h"
#include "game/board/LayerPairlink.h"

eng::RefPtr<LayerGContinue> LayerGContinue::create() {
    eng::RefPtr<LayerGContinue> layer(new LayerGContinue());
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

void LayerGContinue::goToMainUI() { dialogkit::goHome(); }

void LayerGContinue::goToNewGame() {
    if (LayerPairlink* board = dialogkit::boardOf(this)) board->loadNewGameMapData();
    closeDialog();
}

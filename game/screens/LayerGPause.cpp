#include "game/screens/LayerGPause.h"

#include "engine/base/Log.h"
#include "game/data/uiData.h"
#include "game/data/uiRms.h"
#include "game/screens/LayerGSeting.h"
#include "game/ui/Routes.h"

eng::RefPtr<LayerGPause> LayerGPause::create(BoardActions* board) {
    eng::RefPtr<LayerGPause> layer(new LayerGPause());
    layer->board = board;
    if (!layer->init()) return nullptr;
    return layer;
}

bool LayerGPause::init() {
    if (!LayerBase::init()) return false;
    dialogkit::openDropIn(this, "Scene_G_Pause.csb");
    buttons = dialogkit::bindButtons(this, m_rootNode, kButtonCount);
    return true;
}

void LayerGPause::menuItemsCallback(eng::Ref* sender, TouchEventType type) {
    switch (dialogkit::releasedButton(buttons, sender, type)) {
        case 0:
            closeDialog();
            break;
        case 1:
            goToMainUI();
            break;
        case 2:
            showLayerSeting();
            break;
        case 3:
            showLayerThemeShop();
            break;
        default:
            break;
    }
}

void LayerGPause::goToMainUI() {
    // The store's first creation reads the save file: make sure that is behind us
    // before the board is written into it.
    uiData::getInstance();
    if (getParent()) {
        // The resume flag goes up only with a board actually stored, so the next
        // visit never offers a board that was not saved.
        if (board) {
            int m = dialogkit::modeSlot("LayerGPause");
            if (m >= 0) board->keepForResume();
        } else {
            eng::log("LayerGPause: not on a board; nothing to keep for resuming");
        }
        uiData::updateScoreTop();
    }
    uiRms::writeRMS();
    routes::goHome();
}

void LayerGPause::showLayerSeting() {
    if (eng::RefPtr<LayerGSeting> seting = LayerGSeting::create()) showDialog(this, seting);
}

void LayerGPause::showLayerThemeShop() {
    // The shop takes the pause dialog's place on the board.
    if (routes::openThemeShop(getParent(), board)) closeDialog();
}

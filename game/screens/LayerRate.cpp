/*
 * Closes the rate prompt or passes the rating request to the host, depending on which button is
 * released. The scene root is loaded first, because the buttons are looked up in it and the
 * opening effect plays on it.
 */
#include "game/screens/LayerRate.h"

#include "game/host/JniMethods.h"
#include "game/ui/uiTools.h"

eng::RefPtr<LayerRate> LayerRate::create() {
    eng::RefPtr<LayerRate> layer(new LayerRate());
    if (!layer->init()) return nullptr;
    return layer;
}

bool LayerRate::init() {
    if (!LayerBase::init()) return false;
    loadSceneRoot("Scene_Rate.csb");
    buttons = dialogkit::bindButtons(this, m_rootNode, kButtonCount);
    uiTools::uiOpenEffect(m_rootNode, nullptr, 0.4f, 0.3f, 0.3f);
    return true;
}

void LayerRate::menuItemsCallback(eng::Ref* sender, TouchEventType type) {
    // Touch-begin events and unknown senders come back as -1 and fall to the default branch.
    switch (dialogkit::releasedButton(buttons, sender, type)) {
        case 0:
            closeDialog();
            break;
        case 1:
            JniMethods::rateUs();
            break;  // the prompt stays open
        default:
            break;
    }
}

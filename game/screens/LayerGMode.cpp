/*
 * Builds the mode dialog from its scene file and turns a tap on an entry into a new board. init()
 * fills one button list in mode-id order, and menuItemsCallback() relies on that order: the index
 * of the released button is itself the mode id handed to goToScenePairlink(). The best results are
 * read from uiData::modesBest and the chosen mode is written to uiData::curModeID, so the dialog
 * keeps no game state of its own.
 */
#include "game/screens/LayerGMode.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/ui/Widget.h"
#include "game/data/uiData.h"
#include "game/host/JniMethods.h"
#include "game/ui/ObjNum.h"
#include "game/ui/Routes.h"

eng::RefPtr<LayerGMode> LayerGMode::create() {
    eng::RefPtr<LayerGMode> layer(new LayerGMode());
    if (!layer->init()) return nullptr;
    return layer;
}

bool LayerGMode::init() {
    if (!LayerBase::init()) return false;
    // Unlike the other dialogs, the whole extra height.
    loadSceneRoot("Scene_G_Mode.csb", Raise::FULL);
    auto bind = [this](eng::Node* b) -> eng::ui::Button* {
        auto* button = dynamic_cast<eng::ui::Button*>(b);
        if (button)
            button->addTouchEventListener([this](eng::Ref* s, TouchEventType t) { menuItemsCallback(s, t); });
        // A button that was not found is stored as null, so that the later ones keep their index.
        // With Button_2 missing from the list, slot 3 is null and Button_3 still lands in slot 4,
        // which starts mode 4.
        buttons.emplace_back(button);
        return button;
    };
    // Directly under the root: the list's first entry has the same name.
    if (!bind(m_rootNode->getChildByName("Button_0")))
        eng::log("LayerGMode: no Button_0 under the root of Scene_G_Mode.csb; the dialog cannot be closed");
    auto* list = dynamic_cast<eng::ui::ScrollView*>(m_rootNode->findByName("ScrollView_m"));
    if (!list) eng::log("LayerGMode: no ScrollView_m in Scene_G_Mode.csb; no modes to choose");
    for (int i = 0; i < kEntryCount; ++i) {
        std::string name = "Button_" + std::to_string(i);
        eng::ui::Button* entry = bind(list ? list->getChildByName(name) : nullptr);
        if (!entry) {
            if (list)
                eng::log("LayerGMode: no %s in ScrollView_m; mode %d cannot be chosen", name.c_str(), i + 1);
            continue;
        }
        // The entry names count from 0 and the mode ids from 1, so Button_0 of the list reads
        // modesBest[1]. A best below 1 hides the badge and adds no tile.
        int best = uiData::modesBest[i + 1];
        if (eng::Node* badge = entry->getChildByName("Sprite_best")) badge->setVisible(best >= 1);
        if (best >= 1) {
            if (eng::RefPtr<ObjNum> tile = ObjNum::create(best, 0)) {
                tile->setScale(0.7f);
                tile->setPosition(eng::Vec2(240, 90));
                entry->addChild(tile);
            }
        }
        entry->setPressedActionEnabled(true);
        if (i + 1 >= kFirstLockedMode) entry->setTouchEnabled(false);
    }
    return true;
}

void LayerGMode::menuItemsCallback(eng::Ref* sender, TouchEventType type) {
    int k = dialogkit::releasedButton(buttons, sender, type);
    if (k == 0)
        closeDialog();
    else if (k >= 1)
        goToScenePairlink(k);
}

void LayerGMode::goToScenePairlink(int modeId) {
    // A second entry tapped in the frame of the first: the first mode stays chosen.
    if (routes::sceneSwitchPending()) return;
    uiData::curModeID = modeId;
    JniMethods::trackEvent("Mode_In", "mode_id_" + std::to_string(modeId));
    routes::goBoard(modeId);
}

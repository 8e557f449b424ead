#include "game/board/LayerGTeach.h"

#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/data/uiData.h"
#include "game/screens/DialogKit.h"
#include "game/screens/uiTools.h"

eng::RefPtr<LayerGTeach> LayerGTeach::create() {
    eng::RefPtr<LayerGTeach> layer(new LayerGTeach());
    if (!layer->init()) return nullptr;
    return layer;
}

bool LayerGTeach::init() {
    if (!LayerBase::init()) return false;
    loadSceneRoot("Scene_G_Teach.csb");
    buttons = dialogkit::bindButtons(this, m_rootNode, 1);
    themeBg = m_rootNode->findByName("Sprite_Theme_bg");
    loadThemeBgRes();
    for (int i = 0; i < kStepCount; ++i) {
        eng::Node* n = m_rootNode->findByName("Node_T_" + std::to_string(i));
        stepNodes.push_back(n);
        if (!n) continue;
        n->setLocalZOrder(4);
        n->setVisible(i == 0);
    }
    if (eng::Node* first = stepNodes[0]) {
        // The first caption moves onto the dialog itself, keeping its place on screen.
        eng::RefPtr<eng::Node> keep(first);
        eng::Vec2 at = m_rootNode->getPosition() + first->getPosition();
        first->removeFromParentAndCleanup(false);
        first->setPosition(at);
        addChild(first, 4);
        if (eng::Node* hand = first->findByName("ProjectNode_touch"))
            uiTools::playTimeLineAni(hand, "Node_Teach_G_1.csb", true);
    }
    return true;
}

void LayerGTeach::loadThemeBgRes() {
    auto* bg = dynamic_cast<eng::Sprite*>(themeBg);
    if (!bg) return;
    char file[48];
    std::snprintf(file, sizeof file, "theme_shop/theme_bg_%d.png", static_cast<int>(uiData::curThemeID));
    if (!bg->setTexture(file)) eng::log("LayerGTeach: no theme background %s; the old one stays", file);
}

void LayerGTeach::menuItemsCallback(eng::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::BEGAN) {
        dialogkit::playClick();
        return;
    }
    if (type == TouchEventType::ENDED && dialogkit::indexOf(buttons, sender) == 0) closeDialog();
}

void LayerGTeach::menuCloseCallback(eng::Ref*, TouchEventType type) {
    if (type == TouchEventType::BEGAN) dialogkit::playClick();
}

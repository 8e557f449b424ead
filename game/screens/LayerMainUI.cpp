#include "game/screens/LayerMainUI.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "game/ads/ADsControl.h"
#include "game/app/QZAdSDK.h"
#include "game/audio/MusicHelper.h"
#include "game/data/uiData.h"
#include "game/ui/Routes.h"

eng::RefPtr<LayerMainUI> LayerMainUI::create() {
    eng::RefPtr<LayerMainUI> layer(new LayerMainUI());
    if (!layer->init()) return nullptr;
    return layer;
}

eng::RefPtr<eng::Scene> LayerMainUI::createScene() {
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    if (eng::RefPtr<LayerMainUI> layer = create()) scene->addChild(layer);
    return scene;
}

bool LayerMainUI::init() {
    if (!LayerBase::init()) return false;
    loadSceneRoot("Scene_Main.csb", Raise::NONE);
    installRewardHandler();
    // Only the top bar moves up on a tall screen; the rest keeps the 1280 layout.
    eng::Node* top = m_rootNode->findByName("Node_ui_top");
    if (top) {
        if (uiData::mobile_NeedUpUI)
            top->setPositionY(top->getPositionY() + static_cast<float>(uiData::mobileOffY / 2));
    } else {
        eng::log("LayerMainUI: Scene_Main.csb has no Node_ui_top; the top bar stays in place");
    }
    for (int n = 0; n < 9; ++n) {
        std::string name = "Button_" + std::to_string(n);
        eng::Node* under = n >= 7 ? top : m_rootNode.get();
        auto* b = under ? dynamic_cast<eng::ui::Button*>(under->findByName(name)) : nullptr;
        if (b)
            b->addTouchEventListener([this](eng::Ref* s, TouchEventType t) { menuItemsCallback(s, t); });
        else
            eng::log("LayerMainUI: no %s in Scene_Main.csb; that button does nothing", name.c_str());
        m_buttons.emplace_back(b);
    }
    return true;
}

void LayerMainUI::onRewardAdResult(bool success, int rewardId) {
    ADsControl::storeRewardResult(success, rewardId);
}

void LayerMainUI::installRewardHandler() { QZAdSDK::rewardAdCallback_ = &LayerMainUI::onRewardAdResult; }

void LayerMainUI::menuItemsCallback(eng::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::BEGAN) {
        MusicHelper::shared()->playEffect("sound/click.mp3");
        return;
    }
    if (type != TouchEventType::ENDED || !sender) return;
    int n = -1;
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i] && static_cast<eng::Ref*>(m_buttons[i].get()) == sender) n = static_cast<int>(i);
    if (n == 0) {
        routes::goBoard(0);
    }
}

#include "game/screens/LayerMainUI.h"

#include "engine/base/Log.h"
#include "game/data/uiData.h"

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
    // Only the top bar moves up on a tall screen; the rest keeps the 1280 layout.
    if (eng::Node* top = m_rootNode->findByName("Node_ui_top")) {
        if (uiData::mobile_NeedUpUI)
            top->setPositionY(top->getPositionY() + static_cast<float>(uiData::mobileOffY / 2));
    } else {
        eng::log("LayerMainUI: Scene_Main.csb has no Node_ui_top; the top bar stays in place");
    }
    return true;
}

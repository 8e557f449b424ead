// The home screen. Its buttons, labels and the reward handler come with the
// main-menu work; this is the screen, its scene file and its scene factory.
#pragma once
#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"
#include "game/screens/LayerBase.h"

class LayerMainUI : public LayerBase {
public:
    static eng::RefPtr<eng::Scene> createScene();
    static eng::RefPtr<LayerMainUI> create();
    bool init() override;
    // Buttons by number: 0 plays the classic board.
    void menuItemsCallback(eng::Ref* sender, TouchEventType type) override;
    const char* className() const override { return "LayerMainUI"; }

protected:
    LayerMainUI() = default;

    // "Button_0" … "Button_8"; 7 and 8 sit under "Node_ui_top". A missing one stays null.
    std::vector<eng::RefPtr<eng::ui::Button>> m_buttons;
};

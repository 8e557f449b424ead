// The home screen. It installs the process-wide rewarded-video result handler;
// its other buttons and labels come with the main-menu work.
#pragma once
#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"
#include "game/ui/LayerBase.h"

class LayerMainUI : public LayerBase {
public:
    static eng::RefPtr<eng::Scene> createScene();
    static eng::RefPtr<LayerMainUI> create();
    bool init() override;
    // Buttons by number: 0 plays the classic board.
    void menuItemsCallback(eng::Ref* sender, TouchEventType type) override;
    const char* className() const override { return "LayerMainUI"; }
    // The rewarded-video result handler: only stores the pair, so it stays valid
    // after the screen is gone.
    static void onRewardAdResult(bool success, int rewardId);
    // Puts onRewardAdResult into the host bridge's slot, replacing what was there.
    static void installRewardHandler();

protected:
    LayerMainUI() = default;

    // "Button_0" … "Button_8"; 7 and 8 sit under "Node_ui_top". A missing one stays null.
    std::vector<eng::RefPtr<eng::ui::Button>> m_buttons;
};

// The pause dialog over the board: resume, home (keeping the board to resume
// later), settings, the theme shop.
#pragma once
#include "game/screens/DialogKit.h"
#include "game/screens/LayerBase.h"

class LayerGPause : public LayerBase {
public:
    static constexpr int kButtonCount = 4;
    static eng::RefPtr<LayerGPause> create();

    bool init() override;
    void menuItemsCallback(eng::Ref* sender, TouchEventType type) override;
    // Stores the board for resuming, lists the best score, saves, main menu.
    void goToMainUI();
    void showLayerThemeShop();
    void showLayerSeting();

    const char* className() const override { return "LayerGPause"; }

    dialogkit::ButtonList buttons;

protected:
    LayerGPause() = default;
};

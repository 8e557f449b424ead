// The rate prompt: later, or hand the rating request to the host.
#pragma once
#include "game/ui/DialogKit.h"
#include "game/ui/LayerBase.h"

class LayerRate : public LayerBase {
public:
    static constexpr int kButtonCount = 2;
    static eng::RefPtr<LayerRate> create();

    bool init() override;
    void menuItemsCallback(eng::Ref* sender, TouchEventType type) override;
    // The back key: later (close).
    eng::ui::Widget* backButton() override { return dialogkit::at(buttons, 0); }

    const char* className() const override { return "LayerRate"; }

    dialogkit::ButtonList buttons;

protected:
    LayerRate() = default;
};

// The word-quest dialog: the five letters of the current word with the collected
// ones marked; claim its coins once all five are in.
#pragma once
#include "game/ui/DialogKit.h"
#include "game/ui/LayerBase.h"

class LayerGWordQuest : public LayerBase {
public:
    static constexpr int kButtonCount = 2;
    static constexpr int kReward = 10;
    static eng::RefPtr<LayerGWordQuest> create();

    bool init() override;
    void menuItemsCallback(eng::Ref* sender, TouchEventType type) override;
    // The back key: close.
    eng::ui::Widget* backButton() override { return dialogkit::at(buttons, 0); }
    void btGetCoin();

    const char* className() const override { return "LayerGWordQuest"; }

    dialogkit::ButtonList buttons;

protected:
    LayerGWordQuest() = default;
};

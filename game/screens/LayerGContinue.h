// The resume prompt over a restored board: continue it, start a new game, or go home.
#pragma once
#include "game/screens/DialogKit.h"
#include "game/screens/LayerBase.h"

class LayerGContinue : public LayerBase {
public:
    static constexpr int kButtonCount = 3;
    static eng::RefPtr<LayerGContinue> create();

    bool init() override;
    void menuItemsCallback(eng::Ref* sender, TouchEventType type) override;
    // Main menu; nothing is saved, so the saved board stays on offer.
    void goToMainUI();
    // A fresh board on the board below, then closes.
    void goToNewGame();

    const char* className() const override { return "LayerGContinue"; }

    dialogkit::ButtonList buttons;

protected:
    LayerGContinue() = default;
};

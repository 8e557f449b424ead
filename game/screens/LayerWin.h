// The win dialog, shown when tiles are linked beyond the top of the value
// scale: home, or a new game on the board.
#pragma once
#include "game/screens/DialogKit.h"
#include "game/screens/LayerBase.h"

class LayerWin : public LayerBase {
public:
    static constexpr int kButtonCount = 2;
    static eng::RefPtr<LayerWin> create();

    bool init() override;
    void menuItemsCallback(eng::Ref* sender, TouchEventType type) override;
    void showHomeScene();
    void restarGameScene();

    const char* className() const override { return "LayerWin"; }

    dialogkit::ButtonList buttons;

protected:
    LayerWin() = default;
};

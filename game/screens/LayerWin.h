// The win dialog, shown when tiles are linked beyond the top of the value
// scale: home, or a new game on the board.
#pragma once
#include "game/ui/BoardActions.h"
#include "game/ui/DialogKit.h"
#include "game/ui/LayerBase.h"

class LayerWin : public LayerBase {
public:
    static constexpr int kButtonCount = 2;
    static eng::RefPtr<LayerWin> create(BoardActions* board = nullptr);

    bool init() override;
    void menuItemsCallback(eng::Ref* sender, TouchEventType type) override;
    void showHomeScene();
    void restarGameScene();

    const char* className() const override { return "LayerWin"; }

    dialogkit::ButtonList buttons;
    // The board this dialog acts on (its parent, so it outlives the dialog); null off a board.
    BoardActions* board = nullptr;

protected:
    LayerWin() = default;
};

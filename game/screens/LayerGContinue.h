// The resume prompt over a restored board: continue it, start a new game, or go home.
#pragma once
#include "game/ui/BoardActions.h"
#include "game/ui/DialogKit.h"
#include "game/ui/LayerBase.h"

class LayerGContinue : public LayerBase {
public:
    static constexpr int kButtonCount = 3;
    static eng::RefPtr<LayerGContinue> create(BoardActions* board = nullptr);

    bool init() override;
    void menuItemsCallback(eng::Ref* sender, TouchEventType type) override;
    // The back key: continue the saved game.
    eng::ui::Widget* backButton() override { return dialogkit::at(buttons, 1); }
    // Main menu; nothing is saved, so the saved board stays on offer.
    void goToMainUI();
    // A fresh board on the board below, then closes.
    void goToNewGame();

    const char* className() const override { return "LayerGContinue"; }

    dialogkit::ButtonList buttons;
    // The board this dialog acts on (its parent, so it outlives the dialog); null off a board.
    BoardActions* board = nullptr;

protected:
    LayerGContinue() = default;
};

// The game-over dialog: the score, the best tile ever and the best of the game
// just ended; restart on the same board, the theme shop, or home.
#pragma once
#include "game/ui/BoardActions.h"
#include "game/ui/DialogKit.h"
#include "game/ui/LayerBase.h"

class LayerGFail : public LayerBase {
public:
    static constexpr int kButtonCount = 5;
    // lastNumId: the highest tile value id made in the game just ended.
    static eng::RefPtr<LayerGFail> create(int lastNumId, BoardActions* board = nullptr);

    bool init(int lastNumId);
    void menuItemsCallback(eng::Ref* sender, TouchEventType type) override;
    // Forgets the finished board of the mode, lists the best score, saves, main menu.
    void goToMainUI();
    // A fresh board on the board below, then closes.
    void goToRestartNewGame();
    void showLayerGThemeShop();

    const char* className() const override { return "LayerGFail"; }

    dialogkit::ButtonList buttons;
    // The board this dialog acts on (its parent, so it outlives the dialog); null off a board.
    BoardActions* board = nullptr;
    eng::Node* bestTile = nullptr;
    eng::Node* lastTile = nullptr;

protected:
    LayerGFail() = default;
    using LayerBase::init;
};

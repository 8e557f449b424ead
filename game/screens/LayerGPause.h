// The pause dialog over the board: resume, home (keeping the board to resume
// later), settings, the theme shop.
#pragma once
#include "game/ui/BoardActions.h"
#include "game/ui/DialogKit.h"
#include "game/ui/LayerBase.h"

class LayerGPause : public LayerBase {
public:
    static constexpr int kButtonCount = 4;
    static eng::RefPtr<LayerGPause> create(BoardActions* board = nullptr);

    bool init() override;
    void menuItemsCallback(eng::Ref* sender, TouchEventType type) override;
    // The back key: resume.
    eng::ui::Widget* backButton() override { return dialogkit::at(buttons, 0); }
    // Stores the board for resuming, lists the best score, saves, main menu.
    void goToMainUI();
    void showLayerThemeShop();
    void showLayerSeting();

    const char* className() const override { return "LayerGPause"; }

    dialogkit::ButtonList buttons;
    // The board this dialog acts on (its parent, so it outlives the dialog); null off a board.
    BoardActions* board = nullptr;

protected:
    LayerGPause() = default;
};

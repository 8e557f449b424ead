// Mode selection: eight entries in a scroll list, each with the best tile of its
// mode; choosing one starts the board in that mode. Opened from the main menu.
#pragma once
#include "game/board/model/BoardMode.h"
#include "game/ui/DialogKit.h"
#include "game/ui/LayerBase.h"

class LayerGMode : public LayerBase {
public:
    static constexpr int kEntryCount = 8;
    // Entries past the last board mode (ids 7 and 8) are shown but cannot be touched.
    static constexpr int kFirstLockedMode = board::kModeCount;

    static eng::RefPtr<LayerGMode> create();
    bool init() override;
    // 0 closes; k >= 1 starts mode k.
    void menuItemsCallback(eng::Ref* sender, TouchEventType type) override;
    // The back key: close.
    eng::ui::Widget* backButton() override { return dialogkit::at(buttons, 0); }
    // Sets the mode, records "Mode_In", replaces the scene with a new board.
    void goToScenePairlink(int modeId);

    const char* className() const override { return "LayerGMode"; }

    // Index 0 the close button, 1 … 8 the entries (index = mode id). Missing ones stay null.
    dialogkit::ButtonList buttons;

protected:
    LayerGMode() = default;
};

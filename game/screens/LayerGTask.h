// The task dialog: the current task with its progress; skip it by a rewarded
// video while it is open, claim its coins once it is complete.
#pragma once
#include "game/ads/ADsControl.h"
#include "game/ui/DialogKit.h"
#include "game/ui/LayerBase.h"

class LayerGTask : public LayerBase {
public:
    static constexpr int kButtonCount = 3;
    static constexpr int kRewardId = kRewardTaskSkip;
    static eng::RefPtr<LayerGTask> create();

    bool init() override;
    void update(float dt) override;
    void menuItemsCallback(eng::Ref* sender, TouchEventType type) override;
    // The back key: close.
    eng::ui::Widget* backButton() override { return dialogkit::at(buttons, 0); }
    // Skip visible exactly while the task is open, claim exactly while it is complete.
    void updateShowBt();
    void btSkipTaskByVideo();
    void btGetCoin();

    const char* className() const override { return "LayerGTask"; }

    dialogkit::ButtonList buttons;
    eng::ui::LoadingBar* progressBar = nullptr;

protected:
    LayerGTask() = default;
};

// The gift box: tap the closed box, watch it open, then take 30 coins (which
// marks the day) or 60 by a rewarded video (which does not).
#pragma once
#include "engine/assets/SceneFile.h"
#include "game/ads/ADsControl.h"
#include "game/ui/DialogKit.h"
#include "game/ui/LayerBase.h"

class LayerGGift : public LayerBase {
public:
    static constexpr int kButtonCount = 4;
    static constexpr int kRewardId = kRewardGiftDouble;
    static constexpr int kCoins = 30;
    static constexpr int kVideoCoins = 60;
    static eng::RefPtr<LayerGGift> create();

    bool init() override;
    void update(float dt) override;
    // 0 and 1 open the box, 2 takes the coins, 3 asks for the double video.
    void menuItemsCallback(eng::Ref* sender, TouchEventType type) override;
    void openGiftAction();
    // Last frame of the opening: the reward stage takes over.
    void EndOfDisAni();
    void BuyCoinX2ByVideo();
    // The result step of the double video: true when a result for this dialog was taken.
    bool onRewardAdResultLogic();

    const char* className() const override { return "LayerGGift"; }

    dialogkit::ButtonList buttons;
    eng::Node* closedStage = nullptr;  // "Node_g_0"
    eng::Node* rewardStage = nullptr;  // "Node_g_1"
    eng::Node* openNode = nullptr;     // "ProjectNode_open"
    // Kept while the opening plays.
    eng::RefPtr<eng::ActionTimeline> openTimeline;

protected:
    LayerGGift() = default;

private:
    bool m_opened = false;
};

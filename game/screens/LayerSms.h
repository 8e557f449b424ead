// The coin-video dialog: watch a rewarded video for 25 coins.
#pragma once
#include "game/ads/ADsControl.h"
#include "game/ui/LayerBase.h"

class LayerSms : public LayerBase {
public:
    static constexpr int kRewardId = kRewardShopCoins;
    static constexpr int kCoins = 25;
    // `kind` is kept only; every caller passes 0.
    static eng::RefPtr<LayerSms> create(int kind);

    bool init(int kind);
    void update(float dt) override;
    void menuCloseCallback(eng::Ref* sender, TouchEventType type) override;
    // Acts when a touch begins on the buy button.
    void menuBuyCallback(eng::Ref* sender, TouchEventType type);
    void BuyCoin25ByVideo();
    // The result step: true when a result for this dialog was taken this frame.
    bool onRewardAdResultLogic();
    // 25 coins, save, close.
    void BuyCoin25SuccessLogic();

    const char* className() const override { return "LayerSms"; }

    int kind = 0;
    eng::ui::Button* buyButton = nullptr;
    eng::ui::Button* closeButton = nullptr;
    // The back key: close.
    eng::ui::Widget* backButton() override { return closeButton; }

protected:
    LayerSms() = default;
    using LayerBase::init;
};

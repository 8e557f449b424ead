// The home screen: coins and the best tile, and the ways into everything else
// (play, modes, settings, leaderboard, theme shop, coin video, gift box, the
// coin-video dialog). It installs the process-wide rewarded-video result
// handler, takes the coin video's reward and opens the gift box on a new day.
#pragma once
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"
#include "game/ads/ADsControl.h"
#include "game/ui/LayerBase.h"

class ObjNum;

class LayerMainUI : public LayerBase {
public:
    static constexpr int kButtonCount = 9;
    static constexpr int kRewardId = kRewardMenuCoins;
    static constexpr int kVideoCoins = 25;
    static constexpr float kGiftDelayS = 0.6f;

    static eng::RefPtr<eng::Scene> createScene();
    static eng::RefPtr<LayerMainUI> create();
    bool init() override;
    void update(float dt) override;
    // Buttons by number (see the table in the .cpp).
    void menuItemsCallback(eng::Ref* sender, TouchEventType type) override;
    // The back key opens the exit screen (other keys are ignored).
    void onBackKey() override;
    const char* className() const override { return "LayerMainUI"; }

    // The coin label shows uiData::curCoin.
    void updateShowData();
    // Opens the gift box after a short delay on the first visit of a new day.
    void checkIsFirtLogin();
    void ShowLayerMode();
    // Virtual so tests can watch the daily gift check.
    virtual void ShowLayerGift();
    void ShowVideoBuyCoin();

    // The rewarded-video result handler: only stores the pair, so it stays valid
    // after the screen is gone.
    static void onRewardAdResult(bool success, int rewardId);
    // Puts onRewardAdResult into the host bridge's slot, replacing what was there.
    static void installRewardHandler();

    eng::ui::Button* getButton(int n) const;
    eng::ui::TextAtlas* coinLabel = nullptr;
    ObjNum* bestTile = nullptr;

protected:
    LayerMainUI() = default;
    ~LayerMainUI() override;

    // "Button_0" … "Button_8"; 7 and 8 sit under "Node_ui_top". A missing one stays null.
    std::vector<eng::RefPtr<eng::ui::Button>> m_buttons;

private:
    void pressCoinVideo();
    // A dialog of this screen is up (the back key leaves it alone).
    bool hasDialogOpen() const;
};

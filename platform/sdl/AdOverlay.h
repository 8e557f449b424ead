// The simulated ads of the desktop, drawn above the scene: a banner strip along
// the bottom while it is shown, a full-window interstitial (a click closes it
// early; the host ends it after its time), and a rewarded video with a countdown
// and "finish" / "skip" (finish pays, skip does not; the countdown running out
// counts as watched). The ad state lives in the host; this only shows it and
// reports the player's choices back.
#pragma once
#include "engine/base/Types.h"
#include "platform/sdl/SdlRunner.h"

namespace plsdl {

struct AdState {
    bool banner = false;
    bool interstitial = false;
    bool reward = false;
    int rewardId = -1;
    bool operator==(const AdState& o) const {
        return banner == o.banner && interstitial == o.interstitial && reward == o.reward &&
               rewardId == o.rewardId;
    }
};

// Where the ad state comes from (the simulated host). Called on the main thread.
class AdSource {
public:
    virtual ~AdSource() = default;
    virtual AdState adState() = 0;
    virtual void closeInterstitial() = 0;
    virtual void finishReward(bool watched) = 0;
};

class AdOverlay : public ScreenOverlay {
public:
    // interactive false: only draws (the driver's screenshots); never closes or finishes.
    explicit AdOverlay(AdSource& src, float rewardSeconds = 5, bool interactive = true)
        : src_(src), rewardSeconds_(rewardSeconds), interactive_(interactive) {}

    void draw(eng::Renderer& r, const eng::Size& visible, float frameSeconds) override;
    bool touch(eng::TouchPhase phase, const eng::Vec2& p) override;
    // Interstitials and videos count down; anything else only when the state changed.
    bool moving() override;
    // A video or an interstitial is up: the back key is the ad's, not the game's.
    bool coversGame() override;

    // Layout in design units over the visible area (origin at its bottom-left); the
    // banner fills the director's bottom band (kBannerHeight without one).
    static eng::Rect bannerRect(const eng::Size& visible);
    static eng::Rect finishRect(const eng::Size& visible);
    static eng::Rect skipRect(const eng::Size& visible);

    static constexpr float kBannerHeight = 112;  // a 320x50 banner across 720 units

private:
    AdSource& src_;
    float rewardSeconds_;
    bool interactive_;
    eng::Size visible_{720, 1280};
    float interstitialShown_ = 0, rewardShown_ = 0;  // seconds on screen so far
    bool wasInterstitial_ = false, wasReward_ = false;
    bool rewardDone_ = false;
    AdState drawn_;  // the state the last draw showed
};

}  // namespace plsdl

// The simulated host as the overlay's ad source. Header-only so that the SDL
// library itself stays free of host code; the executable and tests include it.
#pragma once
#include "host/sim/SimHost.h"
#include "platform/sdl/AdOverlay.h"

namespace plsdl {

class SimAdSource : public AdSource {
public:
    explicit SimAdSource(SimHost& host) : host_(host) {}
    AdState adState() override {
        SimHost::State s = host_.state();
        AdState a;
        a.banner = s.bannerShown;
        a.interstitial = s.interstitialShowing;
        a.reward = s.rewardPending;
        a.rewardId = s.rewardId;
        return a;
    }
    void closeInterstitial() override { host_.closeInterstitial(); }
    // The host answers the game from its own thread.
    void finishReward(bool watched) override { host_.finishReward(watched); }

private:
    SimHost& host_;
};

}  // namespace plsdl

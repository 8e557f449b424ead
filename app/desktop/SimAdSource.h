// The simulated host as the window's ad source. The window only knows the
// AdSource interface; which host feeds it is the executable's choice, made here.
#pragma once
#include "host/sim/SimHost.h"
#include "platform/sdl/AdOverlay.h"

class SimAdSource : public plsdl::AdSource {
public:
    explicit SimAdSource(SimHost& host) : host_(host) {}
    plsdl::AdState adState() override {
        SimHost::State s = host_.state();
        plsdl::AdState a;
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

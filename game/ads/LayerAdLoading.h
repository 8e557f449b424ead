// The short loading overlay that may put an interstitial or the promotion full
// screen in front of a screen's next step.
// Whatever it shows, the next step runs afterwards.
#pragma once
#include <functional>

#include "engine/assets/SceneFile.h"
#include "game/ui/LayerBase.h"

class LayerAdLoading : public LayerBase {
public:
    using Callback = std::function<void()>;
    static constexpr int kOverlayZOrder = 9999;
    static constexpr const char* kSceneFile = "res/ui_ad_loading/Scene_AD_Loading.csb";
    // Seconds between the end of the animation and the next step.
    static constexpr float kRemoveDelay = 0.06f;

    static eng::RefPtr<LayerAdLoading> create(bool isShowFullAd);

    // The general gate. With `wantAd` and an interstitial ready: the overlay goes
    // onto `parent`, the interstitial is requested when its animation ends and
    // `next` runs 0.06 s later. Else, when the promotion may show, the overlay's end
    // opens the promotion full screen and `next` runs when that closes. Otherwise
    // `next` runs at once (an empty one is skipped). True when an overlay went up.
    static bool ShowAdLoading(eng::Node* parent, bool wantAd, Callback next);
    // The counted promotion gate: false when nothing was shown and `next` did not run.
    static bool CheckShowCpiFullAdLoading(eng::Node* parent, Callback next, int everyN);
    static int checkShowCpiFullAdCount;

    bool init(bool showFullAd);
    void setEndAniCallFunc(Callback fn) { endAniCallFunc = std::move(fn); }
    void EndOffAni();
    void RemoveAdLoading();

    const char* className() const override { return "LayerAdLoading"; }

    bool isShowFullAd = false;
    Callback endAniCallFunc;
    // Held here too: the action runner lets go of it when the overlay is cleaned up.
    eng::RefPtr<eng::ActionTimeline> timeline;

protected:
    LayerAdLoading() = default;
    // The remote chance 1, a promotion to show, and fewer full screens than the cap this run.
    static bool promotionMayShow();
    // The overlay whose end opens the promotion full screen; false when it could not be built.
    static bool showPromotionOverlay(eng::Node* parent, Callback next);
    using LayerBase::init;
};

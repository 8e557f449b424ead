/*
 * Plays a short loading animation over a screen, then runs that screen's next step, with an
 * interstitial or the promotion full screen in between when one is available. The gates at the end
 * build the overlay, hand it the step and attach it. The timeline's last frame calls EndOffAni,
 * which schedules RemoveAdLoading, and that runs the step before taking the overlay down.
 */
#include "game/ads/LayerAdLoading.h"

#include "engine/base/Log.h"
#include "game/ads/ADsControl.h"
#include "game/ads/HttpGetAdsData.h"
#include "game/ads/LayerAdsCpiFull.h"
#include "game/data/uiData.h"
#include "game/data/uiDataTime.h"
#include "game/host/JniMethods.h"
#include "game/ui/uiTools.h"

int LayerAdLoading::checkShowCpiFullAdCount = 0;

eng::RefPtr<LayerAdLoading> LayerAdLoading::create(bool isShowFullAd) {
    eng::RefPtr<LayerAdLoading> layer(new LayerAdLoading());
    if (!layer->init(isShowFullAd)) return nullptr;
    return layer;
}

bool LayerAdLoading::init(bool showFullAd) {
    if (!LayerBase::init()) return false;
    isShowFullAd = showFullAd;
    eng::RefPtr<eng::Node> root = eng::SceneFile::createNode(kSceneFile);
    adoptSceneRoot(root);
    eng::RefPtr<eng::ActionTimeline> tl = uiTools::playTimeLineAni(m_rootNode, kSceneFile, false);
    timeline = tl;
    tl->setLastFrameCallFunc([this] { EndOffAni(); });
    return true;
}

void LayerAdLoading::EndOffAni() {
    ADsControl::setShowAdTime();
    // Cleared so that reaching the last frame again cannot request a second interstitial.
    if (timeline) timeline->clearLastFrameCallFunc();
    if (isShowFullAd) JniMethods::showFullAd(2);
    scheduleOnce([this](float) { RemoveAdLoading(); }, kRemoveDelay, "RemoveAdLoading");
}

void LayerAdLoading::RemoveAdLoading() {
    if (endAniCallFunc) {
        // Moved out and nulled before the call, so a re-entrant call finds nothing and the step
        // runs at most once.
        Callback fn = std::move(endAniCallFunc);
        endAniCallFunc = nullptr;
        fn();
    }
    if (isShowFullAd && !(uiDataTime::installDays < 0 && uiDataTime::rateShowAllCount < 0)) {
        JniMethods::closeBannerAd();
        JniMethods::showBannerAd(0);
    }
    uiData::setTimeBackGround(0);
    ADsControl::setCloseAdTime();
    if (getParent()) removeFromParentAndCleanup(true);
}

bool LayerAdLoading::ShowAdLoading(eng::Node* parent, bool wantAd, Callback next) {
    if (wantAd && parent && JniMethods::hasFullAd(2)) {
        eng::RefPtr<LayerAdLoading> overlay = create(true);
        if (overlay) {
            overlay->setEndAniCallFunc(std::move(next));
            parent->addChild(overlay, kOverlayZOrder);
            JniMethods::closeBannerAd();
            return true;
        }
        eng::log("LayerAdLoading: overlay could not be built; going on without the interstitial");
    }
    // `next` is copied here, not moved: if the overlay cannot be built, it is still there to run
    // below.
    if (parent && promotionMayShow() && showPromotionOverlay(parent, next)) return true;
    if (next) next();
    return false;
}

bool LayerAdLoading::promotionMayShow() {
    return HttpGetAdsData::CheckRemoteConfigHappend(1) && HttpGetAdsData::checkCpiShowFull() &&
           LayerAdsCpiFull::showFullCount < LayerAdsCpiFull::kMaxPerRun;
}

bool LayerAdLoading::showPromotionOverlay(eng::Node* parent, Callback next) {
    eng::RefPtr<LayerAdLoading> overlay = create(false);
    if (!overlay) {
        eng::log("LayerAdLoading: overlay could not be built; going on without the promotion");
        return false;
    }
    // The overlay is still on `parent` when its callback runs (it leaves afterwards).
    LayerAdLoading* self = overlay.get();
    // `self` is a raw pointer because a counted one inside the overlay's own callback would keep
    // the overlay alive for good.
    overlay->setEndAniCallFunc([self, next = std::move(next)]() mutable {
        LayerAdsCpiFull::ShowCpiFull(self->getParent(), false, std::move(next));
    });
    parent->addChild(overlay, kOverlayZOrder);
    return true;
}

bool LayerAdLoading::CheckShowCpiFullAdLoading(eng::Node* parent, Callback next, int everyN) {
    int prev = checkShowCpiFullAdCount++;
    // `prev` is the count before this call, so the first two calls pass, then every multiple of
    // everyN: with 5, calls 1, 2, 5 and 10. An everyN of 0 passes only the first two and never
    // reaches the modulo.
    bool countPasses = prev <= 1 || (everyN > 0 && (prev + 1) % everyN == 0);
    if (!countPasses || !parent || !promotionMayShow()) return false;
    return showPromotionOverlay(parent, std::move(next));
}

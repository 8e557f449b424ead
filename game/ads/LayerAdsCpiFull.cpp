/*
 * Shows one promoted app full screen, optionally with a row of icons for other apps, and hands
 * control back through a callback. ShowCpiFull either attaches a new layer holding the callback or
 * runs the callback at once. Touches go to menuItemsCallback, which opens a store page or calls
 * uiExitAction; that runs the callback and removes the layer. The static isInCpiFull flag is up
 * while a screen is open, and LayerAdsCpiExit reads it to stay away.
 */
#include "game/ads/LayerAdsCpiFull.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/ads/HttpGetAdsData.h"
#include "game/data/uiDataTime.h"
#include "game/host/JniMethods.h"
#include "game/ui/uiTools.h"

bool LayerAdsCpiFull::isInCpiFull = false;
int LayerAdsCpiFull::showFullCount = 0;
// Layers alive now: the constructor raises it and the destructor lowers it, so with two alive,
// destroying one leaves isInCpiFull alone.
int LayerAdsCpiFull::live_ = 0;

namespace {
void track(const char* what, int appID) {
    char value[64];
    snprintf(value, sizeof value, "%s_appID_%d", what, appID);
    JniMethods::trackEvent("QZCpiFull", value);
}
}  // namespace

eng::RefPtr<LayerAdsCpiFull> LayerAdsCpiFull::create(int appID, bool showMore) {
    eng::RefPtr<LayerAdsCpiFull> layer(new LayerAdsCpiFull());
    if (!layer->init(appID, showMore)) return nullptr;
    return layer;
}

LayerAdsCpiFull::~LayerAdsCpiFull() {
    // A screen that leaves with its scene, without its close action, must not
    // keep the promotion blocked for the rest of the run.
    if (--live_ == 0) isInCpiFull = false;
}

void LayerAdsCpiFull::ShowCpiFull(eng::Node* parent, bool showMore, Callback callback) {
    if (parent && HttpGetAdsData::checkCpiShowFull() && showFullCount < kMaxPerRun) {
        // The callback is moved only once a layer exists; if create fails, it is still intact for
        // the call at the end. The count also rises only here, so failed attempts do not use up
        // the cap.
        if (eng::RefPtr<LayerAdsCpiFull> layer = create(HttpGetAdsData::curFullAppID, showMore)) {
            ++showFullCount;
            layer->setCloseCpiFullAdCallFunc(std::move(callback));
            parent->addChild(layer, kZOrder);
            return;
        }
    }
    if (callback) callback();
}

bool LayerAdsCpiFull::init(int appID, bool showMore) {
    if (!LayerBase::init()) return false;
    showAppID = appID;
    isInCpiFull = true;
    track("show", appID);
    ++HttpGetAdsData::randFullCount;
    loadSceneRoot(kSceneFile);

    eng::Node* ad = m_rootNode->findByName("Node_ad");
    if (ad) {
        HttpGetAdsData::ReplaceImgFull(dynamic_cast<eng::Sprite*>(ad->findByName("Sprite_ad_full")), appID);
        panelButtons = dialogkit::bindButtons(this, ad, 2);
        // Without the icon row the panel moves down by 104, for example from y 600 to 496.
        if (!showMore) ad->setPositionY(ad->getPositionY() - kNoMoreDrop);
    } else {
        eng::log("LayerAdsCpiFull: %s has no Node_ad; the screen has no close button", kSceneFile);
    }
    eng::Node* items = m_rootNode->findByName("ScrollView_items");
    if (items && !showMore) items->setVisible(false);
    HttpGetAdsData* data = HttpGetAdsData::getInstance();
    for (int i = 0; i < kIconCount; ++i) {
        std::string name = "Button_" + std::to_string(i + 1);
        auto* b = items ? dynamic_cast<eng::ui::Button*>(items->findByName(name)) : nullptr;
        // Added even when null, so that the index in iconButtons stays equal to the promotion
        // slot: Button_3 is entry 2 whether or not Button_2 exists.
        iconButtons.emplace_back(b);
        if (!b) continue;
        b->addTouchEventListener([this](eng::Ref* s, TouchEventType t) { menuItemsCallback(s, t); });
        const int app = data->getAppID(i);
        // An app without a loaded icon gets its button hidden, but its entry stays in the list.
        if (!data->getTextureIcon(app)) {
            b->setVisible(false);
            continue;
        }
        auto* icon = dynamic_cast<eng::Sprite*>(b->findByName("Sprite_icon"));
        HttpGetAdsData::ReplaceImgIcon(icon, app);
        HttpGetAdsData::addIconAni(icon, app);
    }
    uiTools::uiOpenEffect(m_rootNode, nullptr, 0.4f, 0.3f, 0.3f);
    JniMethods::closeBannerAd();
    return true;
}

void LayerAdsCpiFull::menuItemsCallback(eng::Ref* sender, TouchEventType type) {
    if (closed_) return;
    if (type == TouchEventType::BEGAN) {
        if (auto* node = dynamic_cast<eng::Node*>(sender))
            uiTools::uiButtonPressedEffect(node, nullptr, 0.3f, 0.9f, 0.9f);
    }
    int icon = dialogkit::indexOf(iconButtons, sender);
    // The sender's place among the icons decides which list is searched, since button 0 means
    // close in the panel but slot 0 in the icon row.
    int n = dialogkit::releasedButton(icon >= 0 ? iconButtons : panelButtons, sender, type);
    if (n < 0) return;
    if (icon >= 0) {
        gotoAppStore(HttpGetAdsData::getInstance()->getAppID(icon));
    } else if (n == 0) {
        track("close", showAppID);
        uiExitAction();
    } else if (n == 1) {
        track("gp", showAppID);
        gotoAppStore(showAppID);
    }
}

void LayerAdsCpiFull::uiExitAction() {
    if (closed_) return;
    // Set before the callback runs, so a touch or a second close from inside it is ignored.
    closed_ = true;
    // Lowered before the callback, because the next step may want to open the exit screen, which
    // refuses while this flag is up.
    isInCpiFull = false;
    if (!(uiDataTime::installDays < 0 && uiDataTime::rateShowAllCount < 0)) JniMethods::showBannerAd(0);
    if (closeCallFunc) {
        Callback fn = std::move(closeCallFunc);
        closeCallFunc = nullptr;
        fn();
    }
    // The callback may already have detached this layer, so the parent is checked again.
    if (getParent()) removeFromParentAndCleanup(true);
}

void LayerAdsCpiFull::gotoAppStore(int appID) { HttpGetAdsData::gotoAppStore(appID); }

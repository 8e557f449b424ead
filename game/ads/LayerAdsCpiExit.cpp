/*
 * Builds the exit screen in one of two variants and acts on its buttons. ShowCpiExit picks an app
 * and creates the layer; init raises the shared isInCpiEixt flag, tries the variant with an app
 * and falls back to the plain one. Touches arrive in menuItemsCallback, where showsApp decides
 * what each button number means. Staying lowers the flag and closes the dialog, while quitting
 * ends the director.
 */
#include "game/ads/LayerAdsCpiExit.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/ads/HttpGetAdsData.h"
#include "game/ads/LayerAdsCpiFull.h"
#include "game/data/uiDataTime.h"
#include "game/host/JniMethods.h"
#include "game/ui/uiTools.h"

bool LayerAdsCpiExit::isInCpiEixt = false;

void LayerAdsCpiExit::ShowCpiExit(eng::Node* parent, bool withAd) {
    if (isInCpiEixt || LayerAdsCpiFull::isInCpiFull) return;
    if (!parent) {
        eng::log("LayerAdsCpiExit: no screen to open the exit screen on");
        return;
    }
    if (eng::RefPtr<LayerAdsCpiExit> exit = create(pickApp(), withAd)) parent->addChild(exit, kZOrder);
}

// curFullAppID is read only after checkCpiShowFull agrees; a result of 0 makes init build the
// plain variant.
int LayerAdsCpiExit::pickApp() {
    return HttpGetAdsData::checkCpiShowFull() ? HttpGetAdsData::curFullAppID : 0;
}

eng::RefPtr<LayerAdsCpiExit> LayerAdsCpiExit::create(int appId, bool withAd) {
    eng::RefPtr<LayerAdsCpiExit> layer(new LayerAdsCpiExit());
    if (!layer->init(appId, withAd)) return nullptr;
    return layer;
}

LayerAdsCpiExit::~LayerAdsCpiExit() {
    // Gone without its close action (the scene was replaced): a later back key
    // must still be able to open a new one.
    if (ownsFlag) isInCpiEixt = false;
}

bool LayerAdsCpiExit::init(int id, bool withAd) {
    if (!LayerBase::init()) return false;
    // Raised only after the base init succeeded, together with ownsFlag, so a layer that fails
    // earlier does not lower another screen's flag in its destructor.
    isInCpiEixt = true;
    ownsFlag = true;
    appId = id;
    JniMethods::trackEvent("QZCpiExit", "show_appID_" + std::to_string(id));
    loadSceneRoot(kSceneFile);
    // buildWithApp runs only for a non-zero id with `withAd` set; in all other cases, and when it
    // returns false, the plain variant is built from the same scene.
    showsApp = id != 0 && withAd && buildWithApp();
    if (!showsApp) buildPlain();
    uiTools::uiOpenEffect(m_rootNode, nullptr, 0.4f, 0.3f, 0.3f);
    JniMethods::closeBannerAd();
    return true;
}

bool LayerAdsCpiExit::buildWithApp() {
    eng::Node* ad = m_rootNode->findByName("Node_exit_ad");
    // Both conditions are tested before any node is changed, so a false return leaves the scene as
    // loaded for buildPlain.
    if (!ad || !HttpGetAdsData::getInstance()->getTextureFull(appId)) {
        eng::log("LayerAdsCpiExit: no picture or no Node_exit_ad for app %d; the plain exit screen instead",
                 appId);
        return false;
    }
    // Shared with the promotion full screen, which raises it too; here it counts only exit screens
    // that really show an app.
    ++HttpGetAdsData::randFullCount;
    ad->setVisible(true);
    if (eng::Node* plain = m_rootNode->findByName("Node_exit")) plain->setVisible(false);
    HttpGetAdsData::ReplaceImgFull(dynamic_cast<eng::Sprite*>(ad->findByName("Sprite_ad_full")), appId);
    buttons = dialogkit::bindButtons(this, ad, 4);
    return true;
}

void LayerAdsCpiExit::track(const char* what, int id) {
    JniMethods::trackEvent("QZCpiExit", std::string(what) + "_appID_" + std::to_string(id));
}

void LayerAdsCpiExit::gotoAppStore(int id) { HttpGetAdsData::gotoAppStore(id); }

void LayerAdsCpiExit::gotoMoreGame() {
    int id = HttpGetAdsData::getInstance()->getMoreGameAppID();
    track("more_gp", id);
    gotoAppStore(id);
}

void LayerAdsCpiExit::buildPlain() {
    if (eng::Node* bg = getChildByName("Panel_bg")) bg->setOpacity(kPlainBgOpacity);
    // The app part belongs to the same scene file, so it has to be hidden or it would show beside
    // the plain buttons.
    if (eng::Node* ad = m_rootNode->findByName("Node_exit_ad")) ad->setVisible(false);
    eng::Node* plain = m_rootNode->findByName("Node_exit");
    if (!plain) {
        eng::log(
            "LayerAdsCpiExit: no Node_exit in %s; a tap anywhere does nothing, the back key stays blocked",
            kSceneFile);
        return;
    }
    plain->setVisible(true);
    // Two buttons here, 0 stay and 1 quit; with an app there are four and quit is number 2, so
    // menuItemsCallback needs a switch for each variant.
    buttons = dialogkit::bindButtons(this, plain, 2);
}

void LayerAdsCpiExit::menuItemsCallback(eng::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::BEGAN) {
        if (auto* b = dynamic_cast<eng::Node*>(sender))
            uiTools::uiButtonPressedEffect(b, nullptr, 0.3f, 0.9f, 0.9f);
    }
    int n = dialogkit::releasedButton(buttons, sender, type);
    if (n < 0) return;
    if (showsApp) {
        switch (n) {
            case 0:
                track("close", appId);
                uiExitAction();
                break;
            case 1:
                track("more_gp", appId);
                gotoAppStore(appId);
                break;  // the screen stays
            case 2:
                track("exit", appId);
                endGame();
                break;
            case 3:
                gotoMoreGame();
                break;
            default:
                break;
        }
        return;
    }
    switch (n) {
        case 0:
            uiExitAction();
            break;
        case 1:
            endGame();
            break;
        default:
            break;
    }
}

void LayerAdsCpiExit::endGame() {
    eng::log("LayerAdsCpiExit: quit chosen; the game ends");
    eng::Director::getInstance()->end();
}

void LayerAdsCpiExit::uiExitAction() {
    isInCpiEixt = false;
    // Given up together with the flag: if another exit screen opens before this one is destroyed,
    // the destructor must not lower the new screen's flag.
    ownsFlag = false;
    // The banner closed in init comes back unless both counters are negative; one negative value
    // alone, such as installDays -1 with rateShowAllCount 0, still shows it.
    if (!(uiDataTime::installDays < 0 && uiDataTime::rateShowAllCount < 0)) JniMethods::showBannerAd(0);
    closeDialog();
}

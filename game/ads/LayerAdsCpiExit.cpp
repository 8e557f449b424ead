#include "game/ads/LayerAdsCpiExit.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "game/app/JniMethods.h"
#include "game/data/uiDataTime.h"
#include "game/ui/uiTools.h"

bool LayerAdsCpiExit::isInCpiEixt = false;

void LayerAdsCpiExit::ShowCpiExit(eng::Node* parent, bool withAd) {
    // An open promotion full screen blocks it as well, once that screen exists.
    if (isInCpiEixt) return;
    if (!parent) {
        eng::log("LayerAdsCpiExit: no screen to open the exit screen on");
        return;
    }
    if (eng::RefPtr<LayerAdsCpiExit> exit = create(pickApp(), withAd)) parent->addChild(exit, kZOrder);
}

// With a promotion configuration: HttpGetAdsData::checkCpiShowFull() picks curFullAppID.
int LayerAdsCpiExit::pickApp() { return 0; }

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
    isInCpiEixt = true;
    ownsFlag = true;
    appId = id;
    JniMethods::trackEvent("QZCpiExit", "show_appID_" + std::to_string(id));
    loadSceneRoot(kSceneFile);
    showsApp = id != 0 && withAd && buildWithApp();
    if (!showsApp) buildPlain();
    uiTools::uiOpenEffect(m_rootNode, nullptr, 0.4f, 0.3f, 0.3f);
    JniMethods::closeBannerAd();
    return true;
}

// "Node_exit_ad" with the app's full picture and buttons 0 … 3 (close, store,
// quit, more games) comes with the promotion pictures.
bool LayerAdsCpiExit::buildWithApp() { return false; }

void LayerAdsCpiExit::buildPlain() {
    if (eng::Node* bg = getChildByName("Panel_bg")) bg->setOpacity(kPlainBgOpacity);
    if (eng::Node* ad = m_rootNode->findByName("Node_exit_ad")) ad->setVisible(false);
    eng::Node* plain = m_rootNode->findByName("Node_exit");
    if (!plain) {
        eng::log(
            "LayerAdsCpiExit: no Node_exit in %s; a tap anywhere does nothing, the back key stays blocked",
            kSceneFile);
        return;
    }
    plain->setVisible(true);
    buttons = dialogkit::bindButtons(this, plain, 2);
}

void LayerAdsCpiExit::menuItemsCallback(eng::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::BEGAN) {
        if (auto* b = dynamic_cast<eng::Node*>(sender))
            uiTools::uiButtonPressedEffect(b, nullptr, 0.3f, 0.9f, 0.9f);
    }
    switch (dialogkit::releasedButton(buttons, sender, type)) {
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
    ownsFlag = false;
    if (!(uiDataTime::installDays < 0 && uiDataTime::rateShowAllCount < 0)) JniMethods::showBannerAd(0);
    closeDialog();
}

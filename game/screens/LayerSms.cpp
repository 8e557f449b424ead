/*
 * Plays a rewarded video for coins and collects the result by polling. A touch on the buy button
 * starts a delay and asks the host for the video; the result is stored elsewhere, and update()
 * takes it on a later frame, pays and closes the dialog. While the delay runs, update() also keeps
 * the button dimmed.
 */
#include "game/screens/LayerSms.h"

#include "engine/actions/Action.h"
#include "game/ads/ADsControl.h"
#include "game/data/uiData.h"
#include "game/data/uiRms.h"
#include "game/host/JniMethods.h"
#include "game/ui/DialogKit.h"
#include "game/ui/ObjEffectExp.h"

eng::RefPtr<LayerSms> LayerSms::create(int kind) {
    eng::RefPtr<LayerSms> layer(new LayerSms());
    if (!layer->init(kind)) return nullptr;
    return layer;
}

bool LayerSms::init(int k) {
    if (!LayerBase::init()) return false;
    kind = k;
    eng::RefPtr<eng::Node> root = eng::SceneFile::createNode("Scene_G_SMS.csb");
    // Read before adoptSceneRoot, which overwrites the anchor with (0.5, 0.5) and the position
    // with its own.
    eng::Vec2 anchor = root->getAnchorPoint();
    adoptSceneRoot(root, Raise::NONE);
    // This dialog keeps the file's own frame and drops in from 1000 above it.
    m_rootNode->setAnchorPoint(anchor);
    m_rootNode->setPosition(eng::Vec2(0, 1000));
    m_rootNode->runAction(eng::EaseBounceOut::create(eng::MoveTo::create(1.0f, eng::Vec2(0, 0))));
    closeButton = dialogkit::bindButton(this, m_rootNode, "Button_Close",
                                        [this](eng::Ref* s, TouchEventType t) { menuCloseCallback(s, t); });
    buyButton = dialogkit::bindButton(this, m_rootNode, "Button_Buy",
                                      [this](eng::Ref* s, TouchEventType t) { menuBuyCallback(s, t); });
    scheduleUpdate();
    return true;
}

void LayerSms::menuCloseCallback(eng::Ref*, TouchEventType type) {
    if (type == TouchEventType::BEGAN) dialogkit::playClick();
    if (type == TouchEventType::ENDED) closeDialog();
}

void LayerSms::menuBuyCallback(eng::Ref*, TouchEventType type) {
    if (type != TouchEventType::BEGAN) return;
    dialogkit::playClick();
    // The button is dimmed only at the next frame: a second touch in this one must find it locked.
    if (uiData::getTimeVideoDelayS() >= 1) return;
    if (JniMethods::hasRewardAd()) {
        JniMethods::trackEvent("Buy_Shop_con25");
        // Set before the video is requested: while the getter returns 1 or more, this callback
        // refuses touches and update() keeps the button dark.
        uiData::setTimeVideoDelayS(5);
        BuyCoin25ByVideo();
    } else {
        ObjEffectExp::addShowAdsLoadFail(buyButton);
    }
}

void LayerSms::BuyCoin25ByVideo() {
    if (!JniMethods::hasRewardAd()) return;
    ADsControl::setShowAdTime();
    JniMethods::showRewardAd(kRewardId);
}

bool LayerSms::onRewardAdResultLogic() {
    bool success = false;
    // Takes only a result carrying this dialog's id. A failed video still returns true, but pays
    // nothing and leaves the dialog open.
    if (!ADsControl::takeReward(kRewardId, &success)) return false;
    if (success) BuyCoin25SuccessLogic();
    return true;
}

void LayerSms::BuyCoin25SuccessLogic() {
    uiData::curCoin = uiData::saturatedAdd(uiData::curCoin, kCoins);
    // Saved before closing, since closeDialog() may release this object.
    uiRms::writeRMS();
    closeDialog();
}

void LayerSms::update(float) {
    // A paid result has closed the dialog and may have released it, so no member is touched after
    // this.
    if (onRewardAdResultLogic()) return;
    if (!buyButton) return;
    bool ready = uiData::getTimeVideoDelayS() < 1;
    buyButton->setBright(ready);
    buyButton->setTouchEnabled(ready);
}

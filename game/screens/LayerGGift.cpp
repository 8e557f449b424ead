/*
 * Runs the gift box in two stages: a tap plays the opening animation, whose last frame swaps the
 * closed box for the reward buttons. From there the player collects the plain coins or asks for a
 * video, whose result is polled in update. Either payout adds coins, saves and closes the dialog.
 */
#include "game/screens/LayerGGift.h"

#include "engine/base/Log.h"
#include "game/ads/ADsControl.h"
#include "game/audio/MusicHelper.h"
#include "game/data/uiData.h"
#include "game/data/uiRms.h"
#include "game/host/JniMethods.h"
#include "game/ui/ObjEffectExp.h"
#include "game/ui/uiTools.h"

namespace {

// A missing stage is logged and returned as null, so users of the result test it first.
eng::Node* findStage(eng::Node* root, const char* name) {
    eng::Node* n = root->findByName(name);
    if (!n) eng::log("LayerGGift: no %s in Scene_G_Gift.csb; that stage is not shown", name);
    return n;
}

}  // namespace

eng::RefPtr<LayerGGift> LayerGGift::create() {
    eng::RefPtr<LayerGGift> layer(new LayerGGift());
    if (!layer->init()) return nullptr;
    return layer;
}

bool LayerGGift::init() {
    if (!LayerBase::init()) return false;
    dialogkit::openDropIn(this, "Scene_G_Gift.csb");
    closedStage = findStage(m_rootNode, "Node_g_0");
    rewardStage = findStage(m_rootNode, "Node_g_1");
    if (rewardStage) {
        uiTools::playTimeLineAni(rewardStage, "Node_Act_Video.csb", true);
        rewardStage->setVisible(false);
    }
    openNode = findStage(m_rootNode, "ProjectNode_open");
    if (openNode) openNode->setVisible(false);
    // Adds an entry even when the stage is missing, so a list index stays equal to the button
    // number: Button_3 is at 3 whether or not the stage of 0 and 1 was found.
    auto bind = [this](eng::Node* stage, int n) {
        std::string name = "Button_" + std::to_string(n);
        buttons.emplace_back(
            stage ? dialogkit::bindButton(this, stage, name.c_str(),
                                          [this](eng::Ref* s, TouchEventType t) { menuItemsCallback(s, t); })
                  : nullptr);
    };
    bind(closedStage, 0);
    bind(closedStage, 1);
    bind(rewardStage, 2);
    bind(rewardStage, 3);
    scheduleUpdate();
    return true;
}

void LayerGGift::menuItemsCallback(eng::Ref* sender, TouchEventType type) {
    switch (dialogkit::releasedButton(buttons, sender, type)) {
        case 0:
        case 1:
            openGiftAction();
            break;
        case 2:
            MusicHelper::shared()->playEffect("soundapp/tool_create.mp3");
            // The coins and the day mark are both set before the save, so one write stores them
            // together.
            uiData::curCoin = uiData::saturatedAdd(uiData::curCoin, kCoins);
            uiTools::getNextDayId();
            uiRms::writeRMS();
            closeDialog();
            break;
        case 3:
            // Dimmed only at the next frame: a second touch in this one must find it locked.
            if (uiData::getTimeVideoDelayS() >= 1) break;
            if (JniMethods::hasRewardAd()) {
                // Starts the cool-down before the request, so the check above turns away another
                // touch while at least 1 is left.
                uiData::setTimeVideoDelayS(5);
                BuyCoinX2ByVideo();
            } else {
                ObjEffectExp::addShowAdsLoadFail(dialogkit::at(buttons, 3));
            }
            break;
        default:
            break;
    }
}

void LayerGGift::openGiftAction() {
    // One opening per box: a second tap (or a release that lands after the box
    // opened) would replay it on top of itself.
    if (m_opened) return;
    m_opened = true;
    MusicHelper::shared()->playEffect("sound/achieveOneAch.mp3");
    if (eng::ui::Button* box = dialogkit::at(buttons, 0)) box->setVisible(false);
    // Without the animation node no last frame would ever arrive, so the reward stage is shown at
    // once.
    if (!openNode) {
        EndOfDisAni();
        return;
    }
    openNode->setVisible(true);
    openTimeline = uiTools::playTimeLineAni(openNode, "Node_acton_gift_open.csb", true);
    openTimeline->setLastFrameCallFunc([this] { EndOfDisAni(); });
}

void LayerGGift::EndOfDisAni() {
    // Detaches the callback so that a later pass over the last frame cannot run this again.
    if (openTimeline) openTimeline->clearLastFrameCallFunc();
    if (openNode) openNode->setVisible(false);
    if (closedStage) closedStage->setVisible(false);
    if (rewardStage) rewardStage->setVisible(true);
}

void LayerGGift::BuyCoinX2ByVideo() {
    if (!JniMethods::hasRewardAd()) return;
    ADsControl::setShowAdTime();
    JniMethods::showRewardAd(kRewardId);
}

// True means a result for this reward was taken, not that coins were paid. A video that was not
// watched through leaves the dialog open without coins, so the plain reward can still be
// collected.
bool LayerGGift::onRewardAdResultLogic() {
    bool watched = false;
    if (!ADsControl::takeReward(kRewardId, &watched)) return false;
    if (watched) {
        uiData::curCoin = uiData::saturatedAdd(uiData::curCoin, kVideoCoins);
        uiRms::writeRMS();
        closeDialog();
    }
    return true;
}

void LayerGGift::update(float) {
    // Polled every frame; once a result is taken, the rest of this frame is skipped, as the dialog
    // may already be closing.
    if (onRewardAdResultLogic()) return;
    // Like every video button: locked while the cool-down of the last request runs.
    if (eng::ui::Button* x2 = dialogkit::at(buttons, 3)) {
        // With 5 left the button is dim and ignores touches; at 0 it is bright and usable again.
        bool ready = uiData::getTimeVideoDelayS() < 1;
        x2->setBright(ready);
        x2->setTouchEnabled(ready);
    }
}

#include "game/screens/LayerMainUI.h"

#include <string>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "game/audio/MusicHelper.h"
#include "game/data/uiData.h"
#include "game/data/uiDataTime.h"
#include "game/host/JniMethods.h"
#include "game/host/QZAdSDK.h"
#include "game/screens/LayerGMode.h"
#include "game/screens/LayerGSeting.h"
#include "game/screens/LayerSms.h"
#include "game/screens/LayerTop.h"
#include "game/ui/ObjEffectExp.h"
#include "game/ui/ObjNum.h"
#include "game/ui/Routes.h"
#include "game/ui/uiTools.h"

eng::RefPtr<LayerMainUI> LayerMainUI::create() {
    eng::RefPtr<LayerMainUI> layer(new LayerMainUI());
    if (!layer->init()) return nullptr;
    return layer;
}

eng::RefPtr<eng::Scene> LayerMainUI::createScene() {
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    if (eng::RefPtr<LayerMainUI> layer = create()) scene->addChild(layer);
    return scene;
}

LayerMainUI::~LayerMainUI() = default;

bool LayerMainUI::init() {
    if (!LayerBase::init()) return false;
    installRewardHandler();
    loadSceneRoot("Scene_Main.csb", Raise::NONE);
    // Only the top bar moves up on a tall screen; the rest keeps the 1280 layout.
    eng::Node* top = m_rootNode->findByName("Node_ui_top");
    if (top) {
        if (uiData::mobile_NeedUpUI)
            // NOLINTNEXTLINE(bugprone-integer-division): the layout moves by whole units
            top->setPositionY(top->getPositionY() + static_cast<float>(uiData::mobileOffY / 2));
        coinLabel = dynamic_cast<eng::ui::TextAtlas*>(top->findByName("AtlasLabel_Coin"));
        if (eng::Node* holder = top->findByName("Node_best")) {
            eng::RefPtr<ObjNum> tile = ObjNum::create(uiData::bestNumID, 0);
            if (tile) {
                tile->setScale(0.8f);
                holder->addChild(tile);
                bestTile = tile.get();
            }
            // A player with no best yet would see an empty square under "BEST": the whole
            // corner stays hidden until there is one (as mode selection does per mode).
            holder->setVisible(uiData::bestNumID >= 1);
        } else {
            eng::log("LayerMainUI: Scene_Main.csb has no Node_best; the best tile is not shown");
        }
    } else {
        eng::log(
            "LayerMainUI: Scene_Main.csb has no Node_ui_top; no coins, best tile, gift or coin-dialog "
            "button");
    }
    if (!coinLabel) eng::log("LayerMainUI: no AtlasLabel_Coin in Scene_Main.csb; the coins are not shown");
    for (int n = 0; n < kButtonCount; ++n) {
        std::string name = "Button_" + std::to_string(n);
        eng::Node* under = n >= 7 ? top : m_rootNode.get();
        auto* b = under ? dynamic_cast<eng::ui::Button*>(under->findByName(name)) : nullptr;
        if (b)
            b->addTouchEventListener([this](eng::Ref* s, TouchEventType t) { menuItemsCallback(s, t); });
        else
            eng::log("LayerMainUI: no %s in Scene_Main.csb; that button does nothing", name.c_str());
        m_buttons.emplace_back(b);
    }
    JniMethods::showBannerAd(0);
    updateShowData();
    scheduleUpdate();
    checkIsFirtLogin();
    return true;
}

eng::ui::Button* LayerMainUI::getButton(int n) const {
    return n >= 0 && n < static_cast<int>(m_buttons.size()) ? m_buttons[n].get() : nullptr;
}

void LayerMainUI::onRewardAdResult(bool success, int rewardId) {
    ADsControl::acceptRewardResult(success, rewardId);
}

void LayerMainUI::installRewardHandler() { QZAdSDK::rewardAdCallback_ = &LayerMainUI::onRewardAdResult; }

void LayerMainUI::updateShowData() {
    if (!coinLabel) return;
    // Runs every frame: only a real change touches the label (an idle menu changes nothing).
    // (setString notes no change for the same text.) Shortened to fit beside the coin.
    uiTools::setNumberLabel(coinLabel, uiData::curCoin);
}

void LayerMainUI::update(float) {
    // The frame that takes the reward does nothing else; the label follows next frame.
    bool watched = false;
    if (ADsControl::takeReward(kRewardId, &watched)) {
        if (watched) uiData::curCoin = uiData::saturatedAdd(uiData::curCoin, kVideoCoins);
        return;
    }
    updateShowData();
    if (eng::ui::Button* video = getButton(6)) {
        bool ready = uiData::getTimeVideoDelayS() < 1;
        if (video->isBright() != ready) video->setBright(ready);
        if (video->isTouchEnabled() != ready) video->setTouchEnabled(ready);
    }
}

// n: 0 play, 1 modes, 2 nothing, 3 settings, 4 leaderboard, 5 theme shop,
// 6 coin video, 7 gift box, 8 coin-video dialog.
void LayerMainUI::menuItemsCallback(eng::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::BEGAN) {
        MusicHelper::shared()->playEffect("sound/click.mp3");
        return;
    }
    if (type != TouchEventType::ENDED || !sender) return;
    int n = -1;
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i] && static_cast<eng::Ref*>(m_buttons[i].get()) == sender) n = static_cast<int>(i);
    switch (n) {
        case 0:
            routes::goBoard(0);
            break;
        case 1:
            if (uiDataTime::installDays >= 1 && routes::remoteChance(2))
                routes::showAdLoading(this, false, [this] { ShowLayerMode(); });
            else
                ShowLayerMode();
            break;
        case 3:
            if (eng::RefPtr<LayerGSeting> seting = LayerGSeting::create()) showDialog(this, seting);
            break;
        case 4:
            if (eng::RefPtr<LayerTop> top = LayerTop::create()) showDialog(this, top);
            break;
        case 5:
            routes::openThemeShop(this, nullptr);
            break;
        case 6:
            pressCoinVideo();
            break;
        case 7:
            ShowLayerGift();
            break;
        case 8:
            if (eng::RefPtr<LayerSms> sms = LayerSms::create(0)) showDialog(this, sms);
            break;
        default:
            break;  // 2 and unknown senders
    }
}

void LayerMainUI::pressCoinVideo() {
    // The button is dimmed only at the next frame: a second touch in this one must find it locked.
    if (uiData::getTimeVideoDelayS() >= 1) return;
    if (!JniMethods::hasRewardAd()) {
        ObjEffectExp::addShowAdsLoadFail(getButton(6));
        return;
    }
    JniMethods::trackEvent("Buy_con25");
    uiData::setTimeVideoDelayS(5);
    ShowVideoBuyCoin();
}

void LayerMainUI::ShowVideoBuyCoin() {
    if (!JniMethods::hasRewardAd()) return;
    ADsControl::setShowAdTime();
    JniMethods::showRewardAd(kRewardId);
}

void LayerMainUI::ShowLayerMode() {
    if (eng::RefPtr<LayerGMode> mode = LayerGMode::create()) showDialog(this, mode);
}

void LayerMainUI::ShowLayerGift() { routes::openGift(this); }

void LayerMainUI::checkIsFirtLogin() {
    int today = uiTools::GetAbsDays(uiTools::getcurrTime());
    uiData::getInstance();
    // A stored day after today (the clock was set back) opens nothing either.
    if (today <= uiData::lastAllDays) return;
    // On the root, so the delay goes with the screen.
    // A dialog opened within the delay (the gift button among them) keeps the box away: a second
    // box on top would pay its claim twice. The day stays open, so the next visit offers it.
    m_rootNode->runAction(
        eng::Sequence::create(eng::DelayTime::create(kGiftDelayS), eng::CallFunc::create([this] {
                                  if (!hasDialogOpen()) ShowLayerGift();
                              })));
}

bool LayerMainUI::hasDialogOpen() const {
    for (const auto& c : getChildren())
        if (dynamic_cast<LayerBase*>(c.get())) return true;
    return false;
}

void LayerMainUI::onBackKey() {
    // A dialog of the menu takes the key itself; none is up here, but never an exit
    // screen behind or over one.
    if (hasDialogOpen()) return;
    routes::openExit(this);
}

// The routes between screens: the three full scenes (splash, main menu, board)
// and every dialog that one folder opens from another. This is the one file
// that includes both the board and the screens; the rest reach each other
// through game/ui/Routes.h and game/board/BoardRoutes.h.
#include "game/ui/Routes.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "game/ads/HttpGetAdsData.h"
#include "game/ads/LayerAdLoading.h"
#include "game/ads/LayerAdsCpiExit.h"
#include "game/board/BoardRoutes.h"
#include "game/board/LayerGTeach.h"
#include "game/board/LayerPairlink.h"
#include "game/board/ObjCollectTask.h"
#include "game/board/ObjEffect.h"
#include "game/data/uiData.h"
#include "game/screens/LayerGContinue.h"
#include "game/screens/LayerGFail.h"
#include "game/screens/LayerGGift.h"
#include "game/screens/LayerGPause.h"
#include "game/screens/LayerGTask.h"
#include "game/screens/LayerGThemeShop.h"
#include "game/screens/LayerGWordQuest.h"
#include "game/screens/LayerMainUI.h"
#include "game/screens/LayerRate.h"
#include "game/screens/LayerSms.h"
#include "game/screens/LayerWin.h"
#include "game/ui/ObjEffectExp.h"

namespace {

template <class T>
void openOn(LayerPairlink* board, eng::RefPtr<T> dialog) {
    if (!board) return;
    board->onDialogOpened();
    LayerBase::showDialog(board, dialog);
}

template <class T>
bool showing(eng::Node* parent) {
    for (const auto& c : parent->getChildren())
        if (dynamic_cast<T*>(c.get())) return true;
    return false;
}

// The target scene is made first, then it replaces the running one; the old
// scene and its dialogs go once the new one runs.
void replaceWith(const eng::RefPtr<eng::Scene>& next) { eng::Director::getInstance()->replaceScene(next); }

}  // namespace

namespace routes {

bool sceneSwitchPending() { return eng::Director::getInstance()->getNextScene() != nullptr; }

void goHome() {
    if (sceneSwitchPending()) {
        eng::log("routes: home ignored; a scene switch is already on its way");
        return;
    }
    replaceWith(LayerMainUI::createScene());
}

void goBoard(int modeId) {
    if (sceneSwitchPending()) {
        eng::log("routes: board of mode %d ignored; a scene switch is already on its way", modeId);
        return;
    }
    uiData::curModeID = modeId;
    replaceWith(LayerPairlink::createScene());
}

bool openTeach(eng::Node* parent) {
    eng::RefPtr<LayerGTeach> teach = LayerGTeach::create();
    return teach && LayerBase::showDialog(parent, teach);
}

bool openThemeShop(eng::Node* parent, BoardActions* board) {
    eng::RefPtr<LayerGThemeShop> shop = LayerGThemeShop::create(board);
    return shop && LayerBase::showDialog(parent, shop);
}

void openGift(eng::Node* parent) {
    if (eng::RefPtr<LayerGGift> gift = LayerGGift::create()) LayerBase::showDialog(parent, gift);
}

void openExit(eng::Node* parent) { LayerAdsCpiExit::ShowCpiExit(parent, true); }

bool showAdLoading(eng::Node* parent, bool wantAd, std::function<void()> next) {
    return LayerAdLoading::ShowAdLoading(parent, wantAd, std::move(next));
}

bool remoteChance(int id) { return HttpGetAdsData::CheckRemoteConfigHappend(id); }

}  // namespace routes

namespace boardroutes {

void openContinue(LayerPairlink* board) { openOn(board, LayerGContinue::create(board)); }
void openTeach(LayerPairlink* board) { openOn(board, LayerGTeach::create()); }
void openPause(LayerPairlink* board) { openOn(board, LayerGPause::create(board)); }
void openTask(LayerPairlink* board) {
    // The one already up follows the task itself (a coin can complete it under the dialog).
    if (board && showing<LayerGTask>(board)) return;
    openOn(board, LayerGTask::create());
}
void openWordQuest(LayerPairlink* board) { openOn(board, LayerGWordQuest::create()); }
void openCoinVideo(LayerPairlink* board) { openOn(board, LayerSms::create(0)); }
void openFail(LayerPairlink* board, int lastNumId) { openOn(board, LayerGFail::create(lastNumId, board)); }
void openRate(LayerPairlink* board) { openOn(board, LayerRate::create()); }
void openWin(LayerPairlink* board) { openOn(board, LayerWin::create(board)); }

void showAdLoading(eng::Node* parent, bool wantAd, std::function<void()> next) {
    routes::showAdLoading(parent, wantAd, std::move(next));
}

bool checkShowCpiFullAdLoading(eng::Node* parent, std::function<void()> next, int everyN) {
    return LayerAdLoading::CheckShowCpiFullAdLoading(parent, std::move(next), everyN);
}

bool remoteChance(int id) { return routes::remoteChance(id); }

void addPraise(LayerPairlink* board, int effectId, const eng::Vec2& at) {
    if (!board) return;
    eng::RefPtr<ObjEffect> fx = ObjEffect::create(effectId, true, true);
    if (!fx) return;
    fx->setPosition(at);
    board->addChild(fx, LayerBase::kDialogZOrder);
}

eng::RefPtr<eng::Node> makeCoinFlight() { return ObjCollectTask::create(0, 1); }

void showNoAdNotice(eng::ui::Button* button) { ObjEffectExp::addShowAdsLoadFail(button); }

}  // namespace boardroutes

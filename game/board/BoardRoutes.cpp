// The board's routes to its dialogs and effects: each opens its screen on the
// board at the dialog draw order.
#include "game/board/BoardRoutes.h"

#include "engine/base/Log.h"
#include "game/ads/HttpGetAdsData.h"
#include "game/ads/LayerAdLoading.h"
#include "game/board/LayerGTeach.h"
#include "game/board/LayerPairlink.h"
#include "game/board/ObjCollectTask.h"
#include "game/board/ObjEffect.h"
#include "game/board/ObjEffectExp.h"
#include "game/screens/LayerGContinue.h"
#include "game/screens/LayerGFail.h"
#include "game/screens/LayerGPause.h"
#include "game/screens/LayerGTask.h"
#include "game/screens/LayerGWordQuest.h"
#include "game/screens/LayerRate.h"
#include "game/screens/LayerSms.h"
#include "game/screens/LayerWin.h"

namespace {

// Holds the null check shared by the dialog routes below. The dialog is created as an argument,
// before this check runs, so with a null board it is built first and then dropped along with its
// reference.
template <class T>
void openOn(LayerPairlink* board, eng::RefPtr<T> dialog) {
    if (!board) return;
    LayerBase::showDialog(board, dialog);
}

}  // namespace

namespace boardroutes {

void openContinue(LayerPairlink* board) { openOn(board, LayerGContinue::create()); }
void openTeach(LayerPairlink* board) { openOn(board, LayerGTeach::create()); }
void openPause(LayerPairlink* board) { openOn(board, LayerGPause::create()); }
void openTask(LayerPairlink* board) { openOn(board, LayerGTask::create()); }
void openWordQuest(LayerPairlink* board) { openOn(board, LayerGWordQuest::create()); }
void openCoinVideo(LayerPairlink* board) { openOn(board, LayerSms::create(0)); }
void openFail(LayerPairlink* board, int lastNumId) { openOn(board, LayerGFail::create(lastNumId)); }
void openRate(LayerPairlink* board) { openOn(board, LayerRate::create()); }
void openWin(LayerPairlink* board) { openOn(board, LayerWin::create()); }

// The callback is moved on to the loading step, and this function does not run it itself.
void showAdLoading(eng::Node* parent, bool wantAd, std::function<void()> next) {
    LayerAdLoading::ShowAdLoading(parent, wantAd, std::move(next));
}

// On false `next` has been given away without running, so the caller has to carry on by itself.
bool checkShowCpiFullAdLoading(eng::Node* parent, std::function<void()> next, int everyN) {
    return LayerAdLoading::CheckShowCpiFullAdLoading(parent, std::move(next), everyN);
}

bool remoteChance(int id) { return HttpGetAdsData::CheckRemoteConfigHappend(id); }

// The effect is added as a plain child and does not go through showDialog, though it shares the
// dialogs' draw order. `at` is therefore a position in the board's own coordinates.
void addPraise(LayerPairlink* board, int effectId, const eng::Vec2& at) {
    if (!board) return;
    eng::RefPtr<ObjEffect> fx = ObjEffect::create(effectId, true, true);
    // When no effect can be made, the call ends quietly and the board stays as it was.
    if (!fx) return;
    fx->setPosition(at);
    board->addChild(fx, LayerBase::kDialogZOrder);
}

// Nothing here gives the node a parent: the caller must add it to a node or keep the reference, or
// it is freed.
eng::RefPtr<eng::Node> makeCoinFlight() { return ObjCollectTask::create(0, 1); }

void showNoAdNotice(eng::ui::Button* button) { ObjEffectExp::addShowAdsLoadFail(button); }

}  // namespace boardroutes

// The board's routes to its dialogs and effects.
//
// PENDING: the dialogs (continue, tutorial, pause, task, word quest, coin video,
// fail, rate, win), the ad-loading gate, the remote chance and the board effects
// are written beside the board. Until their classes are in the tree each route
// below opens a stand-in: a dialog shell of the right name that swallows
// touches and closes on a tap (the fail stand-in starts a new game), so a game
// can always be played on. Each stand-in is one call to replace.
#include "game/board/BoardRoutes.h"

#include <cstdio>

#include "engine/actions/Action.h"
#include "engine/assets/SceneFile.h"
#include "engine/base/Log.h"
#include "game/board/LayerPairlink.h"
#include "game/screens/LayerBase.h"

namespace {

// A dialog shell standing in for a screen not built yet.
class StandInDialog : public LayerBase {
public:
    static eng::RefPtr<StandInDialog> make(const char* name, const char* sceneFile, std::function<void()> onClose) {
        eng::RefPtr<StandInDialog> d(new StandInDialog());
        if (!d->init()) return nullptr;
        d->setName(name);
        d->loadSceneRoot(sceneFile);
        d->onClose_ = std::move(onClose);
        return d;
    }
    void onTouchEnded(eng::Touch*, eng::Event*) override {
        eng::RefPtr<StandInDialog> self(this);
        std::function<void()> fn = std::move(onClose_);
        onClose_ = nullptr;
        closeDialog();
        if (fn) fn();
    }
    const char* className() const override { return getName().c_str(); }

private:
    std::function<void()> onClose_;
};

void openStandIn(LayerPairlink* board, const char* name, const char* sceneFile, std::function<void()> onClose = {}) {
    if (!board) return;
    eng::log("LayerPairlink: %s is a stand-in until its screen is built", name);
    LayerBase::showDialog(board, StandInDialog::make(name, sceneFile, std::move(onClose)));
}

}  // namespace

namespace boardroutes {

void openContinue(LayerPairlink* board) { openStandIn(board, "LayerGContinue", "Scene_G_Continue.csb"); }
void openTeach(LayerPairlink* board) { openStandIn(board, "LayerGTeach", "Scene_G_Teach.csb"); }
void openPause(LayerPairlink* board) { openStandIn(board, "LayerGPause", "Scene_G_Pause.csb"); }
void openTask(LayerPairlink* board) { openStandIn(board, "LayerGTask", "Scene_G_Task.csb"); }
void openWordQuest(LayerPairlink* board) { openStandIn(board, "LayerGWordQuest", "Scene_G_WordQuest.csb"); }
void openCoinVideo(LayerPairlink* board) { openStandIn(board, "LayerSms", "Scene_G_SMS.csb"); }
void openFail(LayerPairlink* board, int lastNumId) {
    (void)lastNumId;
    openStandIn(board, "LayerGFail", "Scene_G_Fail.csb", [board] { board->loadNewGameMapData(); });
}
void openRate(LayerPairlink* board) { openStandIn(board, "LayerRate", "Scene_Rate.csb"); }
void openWin(LayerPairlink* board) {
    openStandIn(board, "LayerWin", "Scene_G_Win.csb", [board] { board->loadNewGameMapData(); });
}

void showAdLoading(eng::Node*, bool, std::function<void()> next) {
    if (next) next();
}

bool checkShowCpiFullAdLoading(eng::Node*, std::function<void()>, int) { return false; }

bool remoteChance(int) { return false; }

void addPraise(LayerPairlink* board, int effectId, const eng::Vec2& at) {
    if (!board) return;
    char file[64];
    std::snprintf(file, sizeof file, "engine_effect/Node_E_Effect_ID_%d.csb", effectId);
    eng::RefPtr<eng::Node> fx = eng::SceneFile::createNode(file);
    fx->setPosition(at);
    board->addChild(fx, LayerBase::kDialogZOrder);
    fx->runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::RemoveSelf::create()));
}

eng::RefPtr<eng::Node> makeCoinFlight() { return eng::SceneFile::createNode("element/Node_Element_ADD_ID_1.csb"); }

void showNoAdNotice(eng::ui::Button* button) {
    if (!button) return;
    eng::log("LayerPairlink: no video ready for the button at (%.0f, %.0f)", button->getPositionX(),
             button->getPositionY());
}

}  // namespace boardroutes

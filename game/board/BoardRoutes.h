// The dialogs, overlays and effects the board screen opens, behind one small
// front so the board's own files name each route once and include no screen.
// Every dialog goes onto the board at the dialog draw order. The application
// shell implements them (game/app/Routes.cpp).
#pragma once
#include <functional>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

class LayerPairlink;

namespace boardroutes {

void openContinue(LayerPairlink* board);
void openTeach(LayerPairlink* board);
void openPause(LayerPairlink* board);
void openTask(LayerPairlink* board);
void openWordQuest(LayerPairlink* board);
void openCoinVideo(LayerPairlink* board);
void openFail(LayerPairlink* board, int lastNumId);
void openRate(LayerPairlink* board);
void openWin(LayerPairlink* board);

// The ad-loading step: may put an interstitial or a promotion screen in front,
// and always runs `next` afterwards.
void showAdLoading(eng::Node* parent, bool wantAd, std::function<void()> next);
// The counted promotion gate; false when nothing was shown (and `next` did not run).
bool checkShowCpiFullAdLoading(eng::Node* parent, std::function<void()> next, int everyN);
// One draw against a percentage of the promotion configuration.
bool remoteChance(int id);

// Praise after a merge: effect id 0, 1 or 2 at `at`, removed after one play.
void addPraise(LayerPairlink* board, int effectId, const eng::Vec2& at);
// The coin that flies to the task button.
eng::RefPtr<eng::Node> makeCoinFlight();
// The notice that no video is ready, beside `button`.
void showNoAdNotice(eng::ui::Button* button);

}  // namespace boardroutes

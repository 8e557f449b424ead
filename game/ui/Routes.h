// The moves between screens that cross folders: into another full scene, or
// a dialog of another folder (the board's tutorial, the ad overlays). Screens
// call these instead of including each other; the application shell
// (game/app/Routes.cpp) implements them and is the one place that knows both
// the board and the screens.
#pragma once
#include <functional>

namespace eng {
class Node;
}
class BoardActions;

namespace routes {

// Replaces the running scene with a new main menu.
void goHome();
// Sets the current mode and replaces the running scene with a new board.
void goBoard(int modeId);
// A switch asked for in this frame has not run yet; goHome and goBoard then do
// nothing, so two taps in one frame build one scene.
bool sceneSwitchPending();
// The tutorial on `parent`; false (logged) when it could not be made.
bool openTeach(eng::Node* parent);
// The theme shop on `parent`; `board` (null on the main menu) stores itself and
// redraws in the new theme when the shop closes. False (logged) when it could not open.
bool openThemeShop(eng::Node* parent, BoardActions* board);
// The gift box on `parent` (the main menu).
void openGift(eng::Node* parent);
// The exit screen on `parent`; at most one at a time.
void openExit(eng::Node* parent);
// The ad-loading step: may put an interstitial or a promotion screen in front,
// and always runs `next` afterwards. True when something went up in front.
bool showAdLoading(eng::Node* parent, bool wantAd, std::function<void()> next);
// One draw against a percentage of the promotion configuration.
bool remoteChance(int id);

}  // namespace routes

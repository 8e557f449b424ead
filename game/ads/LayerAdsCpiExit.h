// The exit screen the back key opens on the main menu: "leave the game?" with
// stay and quit, or, when a promotion with a picture may show, one of the
// maker's apps with its store and more-games buttons beside quit.
#pragma once
#include "game/ui/DialogKit.h"
#include "game/ui/LayerBase.h"

class LayerAdsCpiExit : public LayerBase {
public:
    static constexpr int kZOrder = 9999;
    static constexpr const char* kSceneFile = "res/qzadscpi/Scene_Ads_Cpi_Exit.csb";
    // Dims what lies behind the plain variant.
    static constexpr int kPlainBgOpacity = 180;

    // Opens the exit screen on `parent` unless one (or a promotion full screen) is
    // already up. Every caller passes true for `withAd`.
    static void ShowCpiExit(eng::Node* parent, bool withAd);
    static eng::RefPtr<LayerAdsCpiExit> create(int appId, bool withAd);
    // An exit screen is open.
    static bool isInCpiEixt;

    bool init(int appId, bool withAd);
    void menuItemsCallback(eng::Ref* sender, TouchEventType type) override;
    // The back key: stay (close the exit screen).
    eng::ui::Widget* backButton() override { return dialogkit::at(buttons, 0); }
    // Clears the flag, the banner comes back (unless both day counters are negative), removed.
    void uiExitAction();
    // The store page of `appId` (checked links only).
    void gotoAppStore(int appId);
    // A random app of the more-games list: recorded, then its store page.
    void gotoMoreGame();

    const char* className() const override { return "LayerAdsCpiExit"; }

    int appId = 0;
    bool showsApp = false;
    // Buttons of the variant shown, in number order.
    dialogkit::ButtonList buttons;

protected:
    LayerAdsCpiExit() = default;
    ~LayerAdsCpiExit() override;
    using LayerBase::init;

private:
    // The app shown on the exit screen, 0 for none.
    static int pickApp();
    static void track(const char* what, int appId);
    // The variant with an app; false when it cannot be shown, and the plain one is built instead.
    bool buildWithApp();
    void buildPlain();
    void endGame();
    // Set by the screen that raised isInCpiEixt, so only it lowers it.
    bool ownsFlag = false;
};

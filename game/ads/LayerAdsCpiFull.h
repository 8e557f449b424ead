// The promotion full screen: one app's picture with its store button and,
// optionally, a row of the promotion list's icons. Shown at ad points in place
// of an interstitial; closing it runs the callback so the game goes on.
#pragma once
#include <functional>

#include "game/ui/DialogKit.h"
#include "game/ui/LayerBase.h"

class LayerAdsCpiFull : public LayerBase {
public:
    using Callback = std::function<void()>;
    static constexpr const char* kSceneFile = "res/qzadscpi/Scene_Ads_Cpi_Full.csb";
    static constexpr int kZOrder = 99999;
    static constexpr int kMaxPerRun = 10;
    static constexpr int kIconCount = 5;
    // How far the picture panel moves down when the icon row is hidden.
    static constexpr float kNoMoreDrop = 104;

    static eng::RefPtr<LayerAdsCpiFull> create(int appID, bool showMore);
    // With a promotion to show and fewer than kMaxPerRun shown this run: the screen
    // goes onto `parent` and `callback` runs when it closes. Otherwise `callback`
    // runs at once (an empty one is skipped).
    static void ShowCpiFull(eng::Node* parent, bool showMore, Callback callback);
    void setCloseCpiFullAdCallFunc(Callback callback) { closeCallFunc = std::move(callback); }

    bool init(int appID, bool showMore);
    void menuItemsCallback(eng::Ref* sender, TouchEventType type) override;
    // The back key: close.
    eng::ui::Widget* backButton() override { return dialogkit::at(panelButtons, 0); }
    void uiExitAction();
    void gotoAppStore(int appID);

    const char* className() const override { return "LayerAdsCpiFull"; }

    static bool isInCpiFull;
    static int showFullCount;

    int showAppID = 0;
    dialogkit::ButtonList panelButtons;  // 0 close, 1 store
    dialogkit::ButtonList iconButtons;   // icon i opens promotion slot i
    Callback closeCallFunc;

protected:
    LayerAdsCpiFull() { ++live_; }
    ~LayerAdsCpiFull() override;
    using LayerBase::init;

private:
    static int live_;
    bool closed_ = false;
};

// The game's application delegate: launch (screen metrics, design resolution,
// clock thread, resources, promotion config, splash) and the background and
// foreground rules. It keeps no state of its own; everything lives in uiData.
#pragma once
#include "engine/scene/Application.h"

class AppDelegate : public eng::Application {
public:
    // Seconds away after which coming back notifies the ad timer.
    static constexpr int kForegroundAdSeconds = 90;
    // The band the host's banner covers at the bottom of every screen, in design
    // units (a 50 dp banner across a 360 dp wide phone is 100; adaptive ones a little
    // more). Screens lay out from the raised canvas bottom up, so the visible area
    // grows below the canvas by what the raise leaves short of the band.
    static constexpr int kBannerBand = 112;

    AppDelegate();
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Starts TimeThread on a detached thread, once per process (and not while the
    // clock thread is switched off); true when this call started it.
    bool CreateTimeThread();
    // The clock loop: sleep one second, then secondTick, for ever.
    void TimeThread();
    // One clock tick: calendar countdowns, video cool-down down, background time up.
    static void secondTick();

    // Launch steps: the screen size in pixels, then the design resolution and raise.
    static void readScreenSize();
    static void applyDesignResolution();

    // Off: launch starts no clock thread (the driver and tests tick by hand).
    static void setClockThreadEnabled(bool enabled);
    static bool isClockThreadEnabled();
};

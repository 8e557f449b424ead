// The game's application delegate: launch (screen metrics, design resolution,
// clock thread, resources, promotion config, splash) and the background and
// foreground rules. It keeps no state of its own; everything lives in uiData.
#pragma once
#include "engine/scene/Application.h"

class AppDelegate : public eng::Application {
public:
    // Seconds away after which coming back notifies the ad timer.
    static constexpr int kForegroundAdSeconds = 90;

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

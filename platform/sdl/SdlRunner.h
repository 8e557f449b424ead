// The desktop window's life: open it, launch the game, then one frame per 1/60 s
// (sleeping in between), input from SDL, background while minimised or hidden,
// optional scripted screenshot and quit. Exit codes: 0 after a normal close, 2 when
// there is no display (the log line says how to run headless instead).
#pragma once
#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "engine/events/EventDispatcher.h"
#include "platform/sdl/SdlWindow.h"

namespace eng {
class Application;
class Renderer;
}  // namespace eng

namespace plsdl {

// Something the desktop draws above the scene (the simulated ads): it draws in
// design units over the visible canvas and may take touches before the game.
class ScreenOverlay {
public:
    virtual ~ScreenOverlay() = default;
    // Once per drawn frame, after the scene; frameSeconds is the frame interval.
    virtual void draw(eng::Renderer& r, const eng::Size& visible, float frameSeconds) = 0;
    // A touch in the same units (from the visible area's bottom-left); true for
    // BEGAN keeps that whole touch from the game.
    virtual bool touch(eng::TouchPhase phase, const eng::Vec2& p) = 0;
    // True while what it draws differs from what it drew last (a countdown, an ad
    // that opened or closed): frames are then drawn although the scene holds still.
    virtual bool moving() { return false; }
    // True while it covers the game and takes its keys as well (a video playing).
    virtual bool coversGame() { return false; }
};

struct RunConfig {
    WindowConfig window;
    long screenshotAfter = 0;  // write screenshotFile after this many frames (0: never)
    std::string screenshotFile;
    long quitAfter = 0;  // close after this many frames (0: run until closed)
    bool audio = true;   // SDL_mixer; false keeps the engine's current backend
    // A run driven from outside (recorded or played back): the runner hands every
    // frame, touch, back key and background/foreground to these instead of running
    // and queueing them itself; frames then keep coming while in the background.
    struct Drive {
        std::function<void()> frame;  // one frame of 1/60 s into the window's renderer
        std::function<void(eng::TouchPhase, const eng::Vec2&)> touch;
        std::function<void(bool down)> back;
        std::function<void(bool toBackground)> lifecycle;
    };
    const Drive* drive = nullptr;
};

// Opens the window, installs the SDL renderer (and audio), launches app and runs it.
int runWindow(const RunConfig& cfg, eng::Application& app, ScreenOverlay* overlay = nullptr);

// The hint printed when no window can be opened.
std::string noDisplayHint(const std::string& why);

}  // namespace plsdl

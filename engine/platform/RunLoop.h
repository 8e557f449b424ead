// The one contract between the engine and a platform backend. A backend (the
// desktop window, the headless driver, the browser page, a phone) owns the outside
// world: a clock, an input source, a drawing surface and the system's lifecycle.
// It drives the game through one RunLoop, which holds everything that every
// backend must do the same way; docs/backends.md walks through writing one.
//
// A backend, once:
//   - installs its Renderer (Director::setRenderer) and audio backend, sets the frame
//     size, then launch(): the application starts and runs its first scene.
// Then, each turn of its own loop:
//   1. input:     touch(phase, point) for the single touch (design units, y up) and
//                 key(code, pressed) / backKey() for keys. Under real time they wait for
//                 the start of the next frame, in order; under virtual time they take
//                 effect at once (between frames), so whoever sent them sees the effect.
//   2. lifecycle: enterBackground() / enterForeground() as the system hides and shows
//                 the app. The app is told first, then the director's observers.
//   3. frame:     when frameDue(), one logic tick: frame(dt) with the measured interval
//                 (real time) or runFrames(n) of exactly 1/60 s each (virtual time, the
//                 wall clock moving with them). The logic always runs; the director
//                 draws only when the picture can differ (drawn() then says so, and the
//                 backend presents the picture; otherwise it presents nothing).
//   4. end:       when ending() (the game asked to end) or the system closes the app:
//                 close(). It sends the app to the background first, where the game
//                 saves, so no way of ending loses progress; then the backend stops.
//   5. sleep:     idleSeconds() says how long nothing is due; a real-time backend waits
//                 that long for input (at most kMaxIdleWait, so HTTP answers, delivered
//                 at the start of a frame, still arrive), else until the next beat of
//                 frameInterval(). In the background no frame is due: wait for the
//                 system to bring the app back. A virtual-time backend never sleeps.
//
// Time: under real time nothing here reads a clock: the backend measures dt, and the
// game's clock thread ticks the seconds. Under virtual time the loop moves a
// ManualClock (installed with Clock::set) by 1/60 s per frame, runs the one-second
// tick on the main thread for every virtual second crossed, and advanceMillis()
// moves the wall clock without frames (time spent in the background).
#pragma once
#include <cstdint>
#include <functional>

#include "engine/base/Types.h"
#include "engine/events/EventDispatcher.h"

namespace eng {

class Application;
class ManualClock;

class RunLoop {
public:
    enum class Time { Real, Virtual };

    static constexpr float kFrameSeconds = 1.0f / 60;
    // A real-time frame never steps the game by more than this (a stall, a debugger).
    static constexpr float kMaxFrameSeconds = 0.1f;
    // The longest idle wait of a real-time backend.
    static constexpr double kMaxIdleWait = 0.1;

    explicit RunLoop(Time time, Application* app = nullptr) : time_(time), app_(app) {}
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    Time time() const { return time_; }
    // The application that hears launch and the lifecycle (may be none: engine tests).
    void setApplication(Application* app) { app_ = app; }
    Application* application() const { return app_; }

    // --- start
    // applicationDidFinishLaunching on the application.
    bool launch();

    // --- frame drive
    // Not in the background and the director animating.
    bool frameDue() const;
    // Real time: one frame of dt seconds (clamped to 0 .. kMaxFrameSeconds) when one is
    // due; true when it ran.
    bool frame(float dt);
    // Virtual time: n frames of 1/60 s; the clock and the second tick move even where no
    // frame is due (the background).
    void runFrames(long n);
    // Virtual time: the wall clock moves ms milliseconds without frames, with a second
    // tick for every whole virtual second crossed.
    void advanceMillis(int64_t ms);
    // Whether the last frame drew a picture: present it then, and only then.
    bool drawn() const;
    // Frames run since the start (frames not run in the background do not count).
    unsigned long framesRun() const { return frames_; }
    // Virtual time since the start, in ms (rounded down).
    int64_t elapsedMillis() const { return units_ / kUnitsPerMs; }
    // Virtual time: the clock the frames move. Without one, the first frame or time
    // step installs its own (Clock::set), starting at the system's now.
    void setVirtualClock(ManualClock* clock) { clock_ = clock; }
    ManualClock* virtualClock();
    // Virtual time: runs once per virtual second on the main thread (the game's clock tick).
    void setSecondTick(std::function<void()> tick) { secondTick_ = std::move(tick); }

    // --- input (the game has one touch, id 0)
    void touch(TouchPhase phase, const Vec2& design);
    bool touching() const { return touching_; }
    // The last point the touch was at.
    Vec2 lastTouch() const { return lastTouch_; }
    void key(KeyCode code, bool pressed);
    // The back key pressed and released (Escape or Backspace on a desktop).
    void backKey() {
        key(KeyCode::KEY_BACK, true);
        key(KeyCode::KEY_BACK, false);
    }

    // --- lifecycle
    // A touch still down is cancelled first (the system takes the finger off a screen
    // that goes away); the director stops animating. Nothing happens when already there.
    void enterBackground();
    // The director animates again. Nothing happens when not in the background.
    void enterForeground();
    bool inBackground() const { return background_; }
    // The game asked to end (Director::end).
    bool ending() const;
    // The app ends: it goes to the background first unless it is there already (a
    // touch still down is left as it is: no frame runs after this). The backend stops
    // its loop afterwards; closed() says it happened.
    void close();
    bool closed() const { return closed_; }

    // --- sleep (real time)
    // The director's frame interval, or 1/60 s when it is not a sane one.
    double frameInterval() const;
    // Seconds the backend may wait before the next frame without missing anything
    // scheduled: 0 after a drawn frame or while something moves, at most kMaxIdleWait.
    double idleSeconds() const;

private:
    // Virtual time runs in 1/60 ms so that a frame is a whole number of units.
    static constexpr int64_t kUnitsPerMs = 60;
    static constexpr int64_t kUnitsPerFrame = 1000;
    static constexpr int64_t kUnitsPerSecond = 60000;

    void deliverTouch(TouchPhase phase, const Vec2& design);

    Time time_;
    Application* app_;
    ManualClock* clock_ = nullptr;
    std::function<void()> secondTick_;
    unsigned long frames_ = 0;
    int64_t units_ = 0;
    bool touching_ = false;
    Vec2 lastTouch_;
    bool background_ = false;
    bool closed_ = false;
};

}  // namespace eng

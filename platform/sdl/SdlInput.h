// Mouse, touch and keys from SDL to the engine's queued input. The left mouse button
// or the first finger is the game's single touch (id 0); leaving the window or losing
// focus mid-touch cancels it. Escape, Backspace and the Android back key are the
// back key. Window coordinates go to frame pixels (the letterboxed picture) and then
// to design units through the director.
#pragma once
#include <cstdint>
#include <functional>

#include "engine/base/Types.h"
#include "engine/events/EventDispatcher.h"

union SDL_Event;

namespace eng {
class Director;
class RunLoop;
}  // namespace eng

namespace plsdl {

class SdlRenderer;

class SdlInput {
public:
    // The game's touches and keys go to the loop (queued for its next frame).
    explicit SdlInput(eng::RunLoop& loop) : loop_(loop) {}

    // Sees every touch first (design units). Returning true for BEGAN keeps that whole
    // touch away from the game (an ad overlay above the scene takes it).
    using Intercept = std::function<bool(eng::TouchPhase, const eng::Vec2&)>;
    void setIntercept(Intercept i) { intercept_ = std::move(i); }
    // True while something above the scene takes the keys too (a video or an
    // interstitial covers the game, as an ad's own screen does on a phone).
    using KeyIntercept = std::function<bool()>;
    void setKeyIntercept(KeyIntercept i) { keyIntercept_ = std::move(i); }
    // A run driven from outside takes the game's touches and the back key itself
    // (down true, then false) instead of their being queued for the next frame.
    using TouchSink = std::function<void(eng::TouchPhase, const eng::Vec2&)>;
    using BackSink = std::function<void(bool down)>;
    void setSinks(TouchSink touch, BackSink back) {
        touchSink_ = std::move(touch);
        backSink_ = std::move(back);
    }

    // Feeds one event; true when it was input (touch or key) this class handled.
    bool handle(const SDL_Event& e, const SdlRenderer& r, eng::Director& d);
    // Ends a touch in progress as cancelled (the window went away).
    void cancel();
    bool touching() const { return down_; }

private:
    void send(eng::TouchPhase phase, const eng::Vec2& design);
    bool toDesign(float wx, float wy, const SdlRenderer& r, eng::Director& d, eng::Vec2* out) const;

    eng::RunLoop& loop_;
    Intercept intercept_;
    KeyIntercept keyIntercept_;
    TouchSink touchSink_;
    BackSink backSink_;
    bool down_ = false, byFinger_ = false, toOverlay_ = false;
    int64_t finger_ = 0;
    eng::Vec2 last_;
};

}  // namespace plsdl

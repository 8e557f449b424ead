/*
 * Turns a backend's calls into frames, touches, keys and lifecycle steps on the Director and the
 * application. Both frame paths ask frameDue first, so background_, flipped by the enter calls and
 * close, decides whether the game steps. Virtual time accumulates in units_, from which clock
 * steps and second ticks are derived.
 */
#include "engine/platform/RunLoop.h"

#include <algorithm>
#include <memory>

#include "engine/base/Clock.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"

namespace eng {

bool RunLoop::launch() { return app_ ? app_->applicationDidFinishLaunching() : false; }

bool RunLoop::frameDue() const { return !background_ && Director::getInstance()->isAnimating(); }

bool RunLoop::frame(float dt) {
    if (!frameDue()) return false;
    Director::getInstance()->mainLoop(std::clamp(dt, 0.f, kMaxFrameSeconds));
    ++frames_;
    return true;
}

ManualClock* RunLoop::virtualClock() {
    if (!clock_) {
        // Clock::set takes ownership; clock_ keeps only a plain pointer for moving the time later.
        auto own = std::make_unique<ManualClock>(SystemClock().nowMillis());
        clock_ = own.get();
        Clock::set(std::move(own));
    }
    return clock_;
}

void RunLoop::runFrames(long n) {
    ManualClock* c = virtualClock();
    Director* d = Director::getInstance();
    for (long i = 0; i < n; ++i) {
        int64_t before = units_;
        units_ += kUnitsPerFrame;
        // Subtracting rounded totals, not rounding each step, keeps the clock from drifting: the
        // first three frames advance it 16, 17 and 17 ms, exactly 50 together.
        c->advanceMillis(units_ / kUnitsPerMs - before / kUnitsPerMs);
        // A frame is 1000 units, so it crosses at most one second; the 60th frame does, and its
        // tick runs before that frame's logic.
        if (units_ / kUnitsPerSecond != before / kUnitsPerSecond && secondTick_) secondTick_();
        // In the background the frame loop stands still; the clock does not.
        if (!frameDue()) continue;
        d->mainLoop(kFrameSeconds);
        ++frames_;
    }
}

void RunLoop::advanceMillis(int64_t ms) {
    if (ms <= 0) return;
    ManualClock* c = virtualClock();
    int64_t before = units_;
    units_ += ms * kUnitsPerMs;
    c->advanceMillis(units_ / kUnitsPerMs - before / kUnitsPerMs);
    // One step may cross several seconds: from 59000 units, 1100 ms leads to 125000, so two ticks
    // run, both after the clock has reached its final time.
    for (int64_t s = before / kUnitsPerSecond; s < units_ / kUnitsPerSecond; ++s)
        if (secondTick_) secondTick_();
}

bool RunLoop::drawn() const { return Director::getInstance()->lastFrameDrawn(); }

void RunLoop::deliverTouch(TouchPhase phase, const Vec2& p) {
    EventDispatcher* e = Director::getInstance()->getEventDispatcher();
    if (time_ == Time::Virtual)
        e->dispatchTouch(phase, 0, p);
    else
        e->queueTouch(phase, 0, p);
}

void RunLoop::touch(TouchPhase phase, const Vec2& p) {
    touching_ = phase == TouchPhase::BEGAN || phase == TouchPhase::MOVED;
    lastTouch_ = p;
    deliverTouch(phase, p);
}

void RunLoop::key(KeyCode code, bool pressed) {
    EventDispatcher* e = Director::getInstance()->getEventDispatcher();
    if (time_ == Time::Virtual)
        e->dispatchKey(code, pressed);
    else
        e->queueKey(code, pressed);
}

void RunLoop::enterBackground() {
    if (background_) return;
    // Under real time this cancel is only queued, and the game gets it in the first frame after
    // returning.
    if (touching_) touch(TouchPhase::CANCELLED, lastTouch_);
    background_ = true;
    Director* d = Director::getInstance();
    if (app_) app_->applicationDidEnterBackground();
    d->notifyBackground();
    d->stopAnimation();
}

void RunLoop::enterForeground() {
    if (!background_) return;
    background_ = false;
    Director* d = Director::getInstance();
    if (app_) app_->applicationWillEnterForeground();
    d->notifyForeground();
    d->startAnimation();
}

bool RunLoop::ending() const { return Director::getInstance()->isEnding(); }

void RunLoop::close() {
    if (!background_) {
        // Set before the callbacks, so a repeated close doesn't send them again.
        background_ = true;
        if (app_) app_->applicationDidEnterBackground();
        Director::getInstance()->notifyBackground();
    }
    closed_ = true;
}

double RunLoop::frameInterval() const {
    double interval = Director::getInstance()->getAnimationInterval();
    // Written as a negation so that NaN also falls back to 1/60, as do 0 and 2.
    if (!(interval > 0) || interval > 1) interval = 1.0 / 60;
    return interval;
}

double RunLoop::idleSeconds() const {
    Director* d = Director::getInstance();
    if (d->lastFrameDrawn()) return 0;
    return std::min<double>(d->idleSeconds(), kMaxIdleWait);
}

}  // namespace eng

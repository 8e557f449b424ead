// The platform contract's shared half: what every backend gets the same way.
#include "engine/platform/RunLoop.h"

#include <gtest/gtest.h>

#include "engine/base/Clock.h"
#include "engine/scene/Application.h"
#include "engine/scene/Scheduler.h"
#include "tests/engine/TestScene.h"

using namespace eng;
using engtest::EngineTest;

namespace {

// Writes the lifecycle into the journal, and what the director's observers hear after it.
struct LoggingApp : Application, DirectorObserver {
    // The director is shared and outlives the app, so the destructor has to take this pointer out
    // again.
    explicit LoggingApp(std::vector<std::string>* j) : j_(j) { Director::getInstance()->addObserver(this); }
    ~LoggingApp() override { Director::getInstance()->removeObserver(this); }
    bool applicationDidFinishLaunching() override {
        j_->push_back("launch");
        return true;
    }
    void applicationDidEnterBackground() override { j_->push_back("app background"); }
    void applicationWillEnterForeground() override { j_->push_back("app foreground"); }
    void enteredBackground() override { j_->push_back("observer background"); }
    void enteredForeground() override { j_->push_back("observer foreground"); }
    // Not owned; the journal must outlive the app.
    std::vector<std::string>* j_;
};

// Adds a touch listener on the scene that journals each touch phase as one word, so tests can
// compare the order of input and lifecycle events.
class RunLoopTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this](Touch*, Event*) {
            j.push_back("began");
            return true;
        };
        l->onTouchMoved = [this](Touch*, Event*) { j.push_back("moved"); };
        l->onTouchEnded = [this](Touch*, Event*) { j.push_back("ended"); };
        l->onTouchCancelled = [this](Touch*, Event*) { j.push_back("cancelled"); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l.get(),
                                                                                              scene.get());
    }
    void TearDown() override {
        // Entering the background stops the director's animation, and a test may end there.
        // Starting it again keeps that state from reaching the next test.
        Director::getInstance()->startAnimation();
        EngineTest::TearDown();
    }
};

}  // namespace

TEST_F(RunLoopTest, VirtualTimeMovesTheClockByFramesAndTicksEverySecondAlsoInTheBackground) {
    // Clock::set takes ownership. The raw pointer is kept for the loop and the checks, and must
    // not be used once the last line has installed another clock.
    ManualClock* clock = new ManualClock(1000000);
    Clock::set(std::unique_ptr<Clock>(clock));
    RunLoop loop(RunLoop::Time::Virtual);
    loop.setVirtualClock(clock);
    int ticks = 0;
    loop.setSecondTick([&] { ++ticks; });
    // 59 frames of 1/60 s make about 983 ms, just short of a tick. The sixtieth must land on
    // exactly 1000, so frames cannot be counted as whole milliseconds: 60 times 16 is 960, and 60
    // times 17 is 1020.
    loop.runFrames(59);
    EXPECT_EQ(ticks, 0);
    loop.runFrames(1);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(clock->nowMillis(), 1000000 + 1000);
    EXPECT_EQ(loop.framesRun(), 60u);
    loop.enterBackground();
    EXPECT_FALSE(loop.frameDue());
    loop.runFrames(120);  // no frame runs, the clock does not stand still
    EXPECT_EQ(loop.framesRun(), 60u);
    EXPECT_EQ(ticks, 3);
    // The 120 background frames brought the time to 3000 ms and the third tick. Another 2500
    // reaches 5500, passing 4000 and 5000, hence two more ticks; the remaining 500 ms gives none.
    loop.advanceMillis(2500);
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(loop.elapsedMillis(), 5500);
    EXPECT_EQ(clock->nowMillis(), 1000000 + 5500);
    loop.enterForeground();
    EXPECT_TRUE(loop.frameDue());
    // The clock is global, so later tests need the system one back.
    Clock::set(std::make_unique<SystemClock>());
}

// With virtual time, touch() reaches the listeners before it returns. With real time it only
// queues, and the next frame delivers the queued phases in the order they came.
TEST_F(RunLoopTest, VirtualInputTakesEffectAtOnceRealInputWithTheNextFrame) {
    RunLoop virt(RunLoop::Time::Virtual);
    virt.touch(TouchPhase::BEGAN, Vec2(10, 10));
    EXPECT_EQ(j, (std::vector<std::string>{"began"}));
    EXPECT_TRUE(virt.touching());
    virt.touch(TouchPhase::ENDED, Vec2(10, 10));
    EXPECT_FALSE(virt.touching());
    j.clear();
    RunLoop real(RunLoop::Time::Real);
    real.touch(TouchPhase::BEGAN, Vec2(10, 10));
    real.touch(TouchPhase::MOVED, Vec2(20, 10));
    EXPECT_TRUE(j.empty());
    EXPECT_TRUE(real.frame(1.0f / 60));
    EXPECT_EQ(j, (std::vector<std::string>{"began", "moved"}));
    EXPECT_EQ(real.lastTouch(), Vec2(20, 10));
}

TEST_F(RunLoopTest, LifecycleCancelsTheTouchTellsTheAppThenObserversAndCloseSavesOnce) {
    LoggingApp app(&j);
    RunLoop loop(RunLoop::Time::Virtual, &app);
    EXPECT_TRUE(loop.launch());
    // Leaves a touch open so that going to the background has one to cancel.
    loop.touch(TouchPhase::BEGAN, Vec2(5, 5));
    loop.enterBackground();
    loop.enterBackground();  // already there: nothing
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    EXPECT_FALSE(loop.touching());
    loop.enterForeground();
    loop.enterForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    // Closing from the foreground passes through the background first, which gives the app its
    // usual notice; this is the second background pair in the journal.
    loop.close();
    EXPECT_TRUE(loop.closed());
    // Closing from the background does not send it there a second time.
    RunLoop hidden(RunLoop::Time::Real, &app);
    // Each loop tracks the background for itself: this one reports going there although the first
    // loop ended in it. Its close() then adds nothing, so the journal ends with this pair.
    hidden.enterBackground();
    hidden.close();
    EXPECT_EQ(
        j, (std::vector<std::string>{"launch", "began", "cancelled", "app background", "observer background",
                                     "app foreground", "observer foreground", "app background",
                                     "observer background", "app background", "observer background"}));
}

TEST_F(RunLoopTest, ABackendSleepsOnlyWhenNothingIsDueAndNeverLongerThanTheCap) {
    RunLoop loop(RunLoop::Time::Real);
    // The first frame draws the new scene; the second finds nothing changed and is skipped, which
    // is what lets the loop wait.
    loop.frame(1.0f / 60);
    EXPECT_TRUE(loop.drawn());
    EXPECT_EQ(loop.idleSeconds(), 0);  // a frame was drawn: the next one may differ
    loop.frame(1.0f / 60);
    EXPECT_FALSE(loop.drawn());
    // With nothing scheduled the wait has no natural end, so the cap decides how long a backend
    // sleeps before it looks again.
    EXPECT_EQ(loop.idleSeconds(), RunLoop::kMaxIdleWait);  // nothing scheduled at all
    // An interval of zero falls back to 1/60 s; positive values such as 1/30 are taken as they
    // are.
    Director::getInstance()->setAnimationInterval(0);
    EXPECT_DOUBLE_EQ(loop.frameInterval(), 1.0 / 60);
    Director::getInstance()->setAnimationInterval(1.0 / 30);
    EXPECT_DOUBLE_EQ(loop.frameInterval(), 1.0 / 30);
    // The interval belongs to the shared director, so the usual value is put back.
    Director::getInstance()->setAnimationInterval(1.0 / 60);
}

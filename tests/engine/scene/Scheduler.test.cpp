#include "engine/scene/Scheduler.h"

#include <gtest/gtest.h>

#include "engine/actions/Action.h"
#include "tests/engine/TestScene.h"

using namespace eng;
using engtest::EngineTest;
using engtest::Probe;

TEST_F(EngineTest, ScheduleIntervalRepeatAndDelay) {
    auto n = Node::create();
    scene->addChild(n.get());
    struct Case {
        float interval;
        int repeat;
        float delay;
        std::vector<int> firesAtFrame;  // frames of 0.1 s, counted from 1
    };
    std::vector<Case> cases = {
        {0.3f, 2, 0, {3, 6, 9}},  // 1 + 2 repeats
        {0.2f, 1, 0.5f, {5, 7}},  // delay, then interval
        {0, 0, 0.3f, {3}},        // scheduleOnce
        {0, 2, 0, {1, 2, 3}},     // every frame, three runs
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.interval);
        std::vector<int> fired;
        int frame = 0;
        n->schedule([&](float) { fired.push_back(frame); }, "k", c.interval, c.repeat, c.delay);
        for (frame = 1; frame <= 12; ++frame) Director::getInstance()->mainLoop(0.1f);
        EXPECT_EQ(fired, c.firesAtFrame);
        EXPECT_FALSE(n->isScheduled("k"));
    }
}

TEST_F(EngineTest, AOneSecondTickAt60FpsFiresEvery60Frames) {
    auto n = Node::create();
    scene->addChild(n.get());
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "tick", 1.0f);
    frames(59);
    EXPECT_EQ(ticks, 0);
    frames(1);
    EXPECT_EQ(ticks, 1);
    frames(600);
    EXPECT_EQ(ticks, 11);
}

TEST_F(EngineTest, CallbacksMayUnscheduleAndRescheduleWhileRunning) {
    auto n = Node::create();
    scene->addChild(n.get());
    int a = 0, b = 0, c = 0;
    n->schedule(
        [&](float) {
            ++a;
            n->unschedule("a");                     // itself
            n->schedule([&](float) { ++c; }, "c");  // a new one: from the next frame
            n->unschedule("b");                     // a later entry this frame
        },
        "a");
    n->schedule([&](float) { ++b; }, "b");
    frames(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);
    frames(2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 2);
    // Same key again replaces the entry, from inside its own callback too.
    int r = 0;
    n->schedule(
        [&](float) {
            ++r;
            n->schedule([&](float) { r += 100; }, "r");
        },
        "r");
    frames(3);
    EXPECT_EQ(r, 201);
}

TEST_F(EngineTest, UpdatesRunInRegistrationOrderAndPausePerTarget) {
    auto a = Probe::make("a", &j), b = Probe::make("b", &j);
    scene->addChild(b.get());
    scene->addChild(a.get());
    j.clear();
    b->scheduleUpdate();
    a->scheduleUpdate();
    a->scheduleUpdate();  // twice is once
    frames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"update b", "update a"}));
    b->pause();
    frames(1);
    EXPECT_EQ(b->updates, 1);
    EXPECT_EQ(a->updates, 2);
    b->resume();
    a->unscheduleUpdate();
    frames(1);
    EXPECT_EQ(b->updates, 2);
    EXPECT_EQ(a->updates, 2);
}

TEST_F(EngineTest, SchedulesWaitForTheRunningSceneAndPauseWithTheDirector) {
    auto n = Node::create();
    int runs = 0;
    n->schedule([&](float) { ++runs; }, "k");
    frames(3);
    EXPECT_EQ(runs, 0);
    scene->addChild(n.get());
    frames(2);
    EXPECT_EQ(runs, 2);
    Director::getInstance()->pause();
    frames(2);
    EXPECT_EQ(runs, 2);
    Director::getInstance()->resume();
    frames(1);
    EXPECT_EQ(runs, 3);
}

TEST_F(EngineTest, NodeRemovedInItsOwnScheduleCallbackLivesUntilItReturns) {
    bool gone = false;
    auto p = Probe::make("p", nullptr, &gone);
    scene->addChild(p.get());
    Probe* raw = p.get();
    bool aliveInside = false;
    raw->schedule(
        [&, raw](float) {
            raw->removeFromParent();  // cleanup unschedules this very callback
            aliveInside = !gone && raw->getName() == "p";
        },
        "k");
    p.reset();
    frames(1);
    EXPECT_TRUE(aliveInside);
    EXPECT_TRUE(gone);
}

TEST_F(EngineTest, ScheduleEntriesRetainTheirTarget) {
    bool gone = false;
    auto p = Probe::make("p", nullptr, &gone);
    int runs = 0;
    p->schedule([&](float) { ++runs; }, "k");
    Probe* raw = p.get();
    p.reset();
    EXPECT_FALSE(gone);
    raw->unschedule("k");
    EXPECT_TRUE(gone);
}

TEST_F(EngineTest, PerformFunctionInNextFrameRunsOnce) {
    int n = 0;
    Director::getInstance()->getScheduler()->performFunctionInNextFrame([&] { ++n; });
    EXPECT_EQ(n, 0);
    frames(3);
    EXPECT_EQ(n, 1);
}

namespace {
// Edits the scheduler and the action manager from its destructor, as game nodes do.
class Editor : public Node {
public:
    Editor(Node* other, bool* gone) : other_(other), gone_(gone) {}
    ~Editor() override {
        other_->unscheduleAllCallbacks();
        other_->schedule([](float) {}, "late");
        other_->stopAllActions();
        *gone_ = true;
    }

private:
    Node* other_;
    bool* gone_;
};
}  // namespace

// The scheduler or the action manager may hold the last reference to a node that was never
// added to a scene; clearing or purging frees it while its destructor edits the same lists.
TEST_F(EngineTest, ClearingFreesNodesOnlyTheSchedulerOrTheActionsHeld) {
    auto* sched = Director::getInstance()->getScheduler();
    auto* actions = Director::getInstance()->getActionManager();
    for (int how = 0; how < 4; ++how) {
        SCOPED_TRACE(how);
        auto other = Node::create();
        bool gone[3] = {false, false, false};
        for (int i = 0; i < 3; ++i) {
            RefPtr<Node> n(new Editor(other.get(), &gone[i]));
            n->init();
            n->schedule([](float) {}, "k", 0.5f, -1, 0);
            n->runAction(RepeatForever::create(DelayTime::create(1).get()));
            // A callback of another node keeps this one alive too.
            other->schedule([keep = n](float) {}, "keep" + std::to_string(i), 1.0f, -1, 0);
        }
        // Only the scheduler and the action manager hold them now.
        if (how == 0) actions->clear(), sched->clear();
        if (how == 1) sched->clear(), actions->clear();
        if (how == 2) other->unscheduleAllCallbacks(), actions->clear(), sched->clear();
        if (how == 3) Director::getInstance()->reset();
        frames(2);
        for (bool g : gone) EXPECT_TRUE(g);
    }
}

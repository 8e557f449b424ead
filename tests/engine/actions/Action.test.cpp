/*
 * Runs actions on a node in a live scene, steps the director by chosen frame lengths and reads
 * back position, scale, opacity, rotation or call counters. Because time moves only through
 * `frames`, each expected value can be worked out from the durations. The first tests cover single
 * actions and easing, the middle ones how composites split time and fire instant steps, and the
 * last ones stopping, pausing, removal and cloning while actions run. The bounce curve is also
 * checked directly, without a scene.
 */
#include "engine/actions/Action.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/TestScene.h"

using namespace eng;
using engtest::EngineTest;
using engtest::Probe;

class ActionTest : public EngineTest {
protected:
    void SetUp() override {
        // The base call has to come first, since it creates the scene the node is added to.
        EngineTest::SetUp();
        node = Node::create();
        scene->addChild(node.get());
    }
    RefPtr<Node> node;
};

TEST_F(ActionTest, IntervalActionsInterpolateAndLandOnTheirEnd) {
    // One row per action: `make` builds it when the row runs, `read` picks the property it
    // changes, and `half` and `end` are the values after 0.5 s and 1 s.
    struct Case {
        const char* what;
        std::function<RefPtr<Action>()> make;
        std::function<float(Node&)> read;
        float half, end;
    };
    // Halfway values follow from the start state set in the loop: FadeTo goes 255 to 55, so 155;
    // ScaleTo goes 1 to 3, so 2; EaseSineOut gives 100 * sin(45 degrees) = 70.71.
    std::vector<Case> cases = {
        {"MoveTo", [] { return MoveTo::create(1, Vec2(100, 0)); }, [](Node& n) { return n.getPositionX(); },
         50, 100},
        {"MoveBy", [] { return MoveBy::create(1, Vec2(0, -40)); }, [](Node& n) { return n.getPositionY(); },
         -20, -40},
        {"ScaleTo", [] { return ScaleTo::create(1, 3); }, [](Node& n) { return n.getScaleY(); }, 2, 3},
        {"FadeTo", [] { return FadeTo::create(1, 55); }, [](Node& n) { return float(n.getOpacity()); }, 155,
         55},
        {"FadeOut", [] { return FadeOut(1); }, [](Node& n) { return float(n.getOpacity()); }, 128, 0},
        {"RotateBy", [] { return RotateBy::create(1, 90); }, [](Node& n) { return n.getRotation(); }, 45, 90},
        // The short way round: 0 -> 270 goes back by 90.
        {"RotateTo", [] { return RotateTo::create(1, 270); }, [](Node& n) { return n.getRotation(); }, -45,
         -90},
        {"EaseSineOut", [] { return EaseSineOut::create(MoveBy::create(1, Vec2(100, 0)).get()); },
         [](Node& n) { return n.getPositionX(); }, 70.7107f, 100},
        {"EaseBounceOut", [] { return EaseBounceOut::create(MoveBy::create(1, Vec2(100, 0)).get()); },
         [](Node& n) { return n.getPositionX(); }, 76.5625f, 100},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The node is shared by all rows, so what the previous action left behind is undone first;
        // otherwise the relative moves would start from the wrong place.
        node->setPosition(0, 0);
        node->setScale(1);
        node->setOpacity(255);
        node->setRotation(0);
        node->runAction(c.make().get());
        frames(1, 0.5f);
        // The wide tolerance is for opacity, which is a whole number: FadeOut is at 127.5 halfway
        // and reads as 128 or 127.
        EXPECT_NEAR(c.read(*node), c.half, 0.6f);
        frames(1, 0.5f);
        EXPECT_NEAR(c.read(*node), c.end, 1e-3f);
        // The step that reaches the end must also remove the action, without waiting for another
        // frame.
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST(EaseBounceOut, StandardCurve) {
    EXPECT_FLOAT_EQ(EaseBounceOut::bounceTime(0), 0);
    EXPECT_FLOAT_EQ(EaseBounceOut::bounceTime(1), 1);
    // Before 1/2.75 (about 0.364) the curve is plain 7.5625 * t * t, here 0.3025.
    EXPECT_NEAR(EaseBounceOut::bounceTime(0.2f), 7.5625f * 0.04f, 1e-6f);
    EXPECT_NEAR(EaseBounceOut::bounceTime(0.5f), 0.765625f, 1e-5f);  // after the first bounce
    // Third piece: 0.8 - 2.25/2.75 is about -0.0182, and 7.5625 times its square plus 0.9375 gives
    // 0.94.
    EXPECT_NEAR(EaseBounceOut::bounceTime(0.8f), 0.94f, 1e-2f);
    EXPECT_NEAR(EaseBounceOut::bounceTime(2.25f / 2.75f), 0.9375f, 1e-5f);     // bottoms of the
    EXPECT_NEAR(EaseBounceOut::bounceTime(2.625f / 2.75f), 0.984375f, 1e-5f);  // last two bounces
    // The third and last pieces meet here, and both formulas give 1, so the curve has no jump.
    EXPECT_NEAR(EaseBounceOut::bounceTime(2.5f / 2.75f), 1, 1e-5f);
}

TEST_F(ActionTest, SequenceTimesAddUpAndLeftoverCarriesOver) {
    node->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), MoveBy::create(0.1f, Vec2(0, 10))));
    frames(1, 0.1f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1, 0.1f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);  // 0.1 + 0.1 is done after 0.2 s
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4f);
    EXPECT_NEAR(node->getPositionY(), 10, 1e-4f);

    // MoveBy is relative, so the node goes back to the origin to keep the second set of numbers
    // simple.
    node->setPosition(0, 0);
    node->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), MoveBy::create(0.2f, Vec2(0, 20))));
    frames(1, 0.15f);  // 0.05 s spills into the second step
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4f);
    // 0.05 s of a 0.2 s step is a quarter of the way, so 20 * 0.25 = 5. If the leftover were
    // dropped, this would be 0.
    EXPECT_NEAR(node->getPositionY(), 5, 1e-3f);
    frames(10, 1.0f / 60);  // 0.15 + 10/60 > 0.3
    EXPECT_NEAR(node->getPositionY(), 20, 1e-4f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, InstantActionsInCompositesFireExactlyOnce) {
    int a = 0, b = 0, c = 0;
    node->runAction(Sequence::create(CallFunc::create([&] { ++a; }), DelayTime::create(0.05f),
                                     CallFunc::create([&] { ++b; }), DelayTime::create(0.05f),
                                     CallFunc::create([&] { ++c; })));
    // The leading call fires on the first step, while 0.01 s is too short to get past the first
    // delay.
    frames(1, 0.01f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    // These 0.2 s run well past the 0.1 s total, so the counts also show that nothing fires again
    // after the end.
    frames(20, 0.01f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 1);

    // One long frame runs the whole thing: each still once.
    a = b = c = 0;
    node->runAction(Sequence::create(CallFunc::create([&] { ++a; }), DelayTime::create(0.05f),
                                     CallFunc::create([&] { ++b; })));
    frames(1, 5);
    EXPECT_EQ(a + b, 2);

    int n = 0;
    node->runAction(
        Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++n; })).get(), 3));
    // The first pass ends at 0.1 s and the remaining 0.05 s goes into the second, so one call has
    // been made.
    frames(1, 0.15f);
    EXPECT_EQ(n, 1);
    // Far longer than the two passes left, so the count staying at 3 shows that Repeat stops.
    frames(10, 0.1f);
    EXPECT_EQ(n, 3);

    int s = 0;
    // Hidden first, so that Show has something to change.
    node->setVisible(false);
    node->runAction(
        Spawn::create(CallFunc::create([&] { ++s; }), Show::create(), MoveBy::create(0.2f, Vec2(5, 0))));
    // The spawn lasts as long as its longest member, 0.2 s. The call takes no time and must not
    // fire again on the later frames while the move runs.
    frames(4, 0.1f);
    EXPECT_EQ(s, 1);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverKeepsGoingUntilStopped) {
    int n = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++n; })).get()));
    // Ten steps of 0.05 s make five passes of 0.1 s, so time must carry from pass to pass without
    // loss.
    frames(10, 0.05f);
    EXPECT_EQ(n, 5);
    node->stopAllActions();
    frames(10, 0.05f);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, TagsAndStopping) {
    auto a = MoveBy::create(1, Vec2(10, 0));
    a->setTag(7);
    node->runAction(a.get());
    node->runAction(a.get());  // already running: refused
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(node->getActionByTag(7), a.get());
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    // A full second, the whole duration of the move, so a position of 0 proves the action was
    // really stopped.
    frames(2, 0.5f);
    EXPECT_EQ(node->getPositionX(), 0);
}

TEST_F(ActionTest, ActionsOnNodesOutsideTheSceneWaitAndPauseHolds) {
    auto off = Node::create();
    // This node has no parent in the scene; the action is accepted but must not advance.
    off->runAction(MoveBy::create(1, Vec2(10, 0)));
    frames(1, 0.5f);
    EXPECT_EQ(off->getPositionX(), 0);
    node->runAction(MoveBy::create(1, Vec2(10, 0)));
    node->pause();
    frames(1, 0.5f);
    EXPECT_EQ(node->getPositionX(), 0);
    node->resume();
    // Half of the move after resuming gives 5. Had the paused 0.5 s been counted, the node would
    // be at 10.
    frames(1, 0.5f);
    EXPECT_NEAR(node->getPositionX(), 5, 1e-4f);
}

TEST_F(ActionTest, NodeRemovedByItsOwnActionLivesUntilTheStepReturns) {
    bool gone = false;
    auto p = engtest::Probe::make("p", nullptr, &gone);
    scene->addChild(p.get());
    Probe* raw = p.get();
    p.reset();  // the scene is the only owner now
    bool aliveInside = false, later = false;
    // `raw` is captured by value because `p` is already empty. Reading the name after the removal
    // touches the node itself, so it must still be alive at that point.
    raw->runAction(Sequence::create(CallFunc::create([&, raw] {
                                        raw->removeFromParent();
                                        aliveInside = !gone && raw->getName() == "p";
                                    }),
                                    CallFunc::create([&] { later = true; })));
    // One frame is enough for both calls, as neither takes time; `later` staying false is
    // therefore due to the removal and not to a lack of time.
    frames(1);
    EXPECT_TRUE(aliveInside);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(later);  // cleanup stopped the rest of the sequence

    bool gone2 = false;
    auto q = Probe::make("q", nullptr, &gone2);
    scene->addChild(q.get());
    q->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create()));
    // Dropped after runAction, which leaves the scene's reference as the one keeping the node
    // alive.
    q.reset();
    frames(1, 0.05f);
    EXPECT_FALSE(gone2);
    frames(1, 0.05f);
    EXPECT_TRUE(gone2);
    // What remains is the node added in SetUp; both probes have left the scene.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(ActionTest, StopAllActionsFromInsideASequence) {
    int after = 0;
    // Started before the sequence, so it gets its first 0.1 s step before the stop: 10 * 0.1 = 1.
    node->runAction(MoveBy::create(1, Vec2(10, 0)));
    // Stops everything while this very sequence is being stepped. The second call would be due in
    // the same frame, so it must be skipped at once, not from the next frame on.
    node->runAction(Sequence::create(CallFunc::create([&] { node->stopAllActions(); }),
                                     CallFunc::create([&] { ++after; })));
    frames(3, 0.1f);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(node->getPositionX(), 1, 1e-4f);  // stepped once, before the stop
}

TEST_F(ActionTest, CloneRunsIndependently) {
    auto seq = Sequence::create(MoveBy::create(0.2f, Vec2(10, 0)), Hide::create());
    auto other = Node::create();
    scene->addChild(other.get());
    node->runAction(seq.get());
    // The clone is taken after the original was started, so it must not share that one's target or
    // progress.
    other->runAction(seq->clone().get());
    // 0.3 s covers the 0.2 s move and the Hide that follows it, on both nodes.
    frames(3, 0.1f);
    for (Node* n : {node.get(), other.get()}) {
        EXPECT_NEAR(n->getPositionX(), 10, 1e-4f);
        EXPECT_FALSE(n->isVisible());
    }
}

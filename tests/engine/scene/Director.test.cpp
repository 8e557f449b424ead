#include "engine/scene/Director.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/actions/Action.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "platform/headless/NullRenderer.h"
#include "tests/engine/TestScene.h"

using namespace eng;
using engtest::EngineTest;
using engtest::Probe;

namespace {
// Records each rect's alpha in draw order (rects are told apart by their red).
class RectLog : public NullRenderer {
public:
    // Clearing drawn here leaves it holding the latest frame's rects only, while the journal keeps
    // growing over frames until the test clears it.
    void beginFrame(const Size& v, float sx, float sy) override {
        NullRenderer::beginFrame(v, sx, sy);
        if (journal) journal->push_back("render");
        drawn.clear();
    }
    void drawRect(const Affine& w, const Size& s, Color4B c) override {
        NullRenderer::drawRect(w, s, c);
        drawn.push_back({c.r, c.a});
        // Records where the rect's local (0, 0) corner lands in world space.
        origins.push_back(w.apply(Vec2()));
        if (journal) journal->push_back("rect " + std::to_string(c.r));
    }
    // Writes the clip as position and size cut to whole numbers: a 40x50 clip at (20, 30) becomes
    // "clip 20,30 40x50". The position is the transform's translation alone, so scale or rotation
    // would not show.
    void pushClip(const Affine& w, const Size& s) override {
        if (journal)
            journal->push_back("clip " + std::to_string(int(w.tx)) + "," + std::to_string(int(w.ty)) + " " +
                               std::to_string(int(s.width)) + "x" + std::to_string(int(s.height)));
    }
    void popClip() override {
        if (journal) journal->push_back("unclip");
    }
    std::vector<std::pair<int, int>> drawn;
    std::vector<Vec2> origins;
    // Not owned. While null, rects are still recorded in drawn but nothing is journalled.
    std::vector<std::string>* journal = nullptr;
};

// The id becomes the red channel, which is how RectLog names a rect, so ids must fit in 0 to 255.
RefPtr<ColorRect> rect(int id, uint8_t alpha = 255) {
    return ColorRect::create(Color4B(static_cast<uint8_t>(id), 0, 0, alpha), Size(10, 10));
}
}  // namespace

TEST_F(EngineTest, ReplaceSceneSwapsAtTheNextFrameAndReleasesTheOldOne) {
    auto* d = Director::getInstance();
    bool oldGone = false;
    RefPtr<Scene> next = Scene::create();
    auto a = Probe::make("a", &j, &oldGone);
    scene->addChild(a.get());
    auto b = Probe::make("b", &j);
    next->addChild(b.get());
    // The test gives up its own references to a and the old scene, so oldGone can turn true only
    // when the director lets the scene go. Clearing the journal drops the earlier "enter a".
    a.reset();
    j.clear();
    // Kept only to compare addresses; it must not be followed once the frame has swapped the
    // scenes.
    Scene* old = scene.get();
    scene.reset();
    d->replaceScene(next.get());
    EXPECT_EQ(d->getRunningScene(), old);  // still the old one until the frame starts
    EXPECT_TRUE(j.empty());
    EXPECT_FALSE(oldGone);
    d->mainLoop(1.0f / 60);
    EXPECT_EQ(d->getRunningScene(), next.get());
    EXPECT_EQ(j, (std::vector<std::string>{"exit a", "enter b"}));
    EXPECT_TRUE(oldGone);
}

TEST_F(EngineTest, MainLoopOrderHooksInputSchedulesActionsRender) {
    auto* d = Director::getInstance();
    RectLog r;
    r.journal = &j;
    d->setRenderer(&r);
    int hook = d->addFrameHook([&] { j.push_back("hook"); });
    auto n = Node::create();
    scene->addChild(n.get());
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        j.push_back("touch");
        return true;
    };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l.get(), n.get());
    // Interval 0 and repeat 0 make this fire once, in the next frame, which is why the second
    // frame's journal has no "schedule".
    n->schedule([&](float) { j.push_back("schedule"); }, "s", 0, 0);
    n->runAction(CallFunc::create([&] { j.push_back("action"); }));
    d->getEventDispatcher()->queueTouch(TouchPhase::BEGAN, 0, Vec2(1, 1));
    EXPECT_TRUE(j.empty());  // queued input waits for the frame
    unsigned long before = d->getTotalFrames();
    d->mainLoop(1.0f / 60);
    EXPECT_EQ(j, (std::vector<std::string>{"hook", "touch", "schedule", "action", "render"}));
    EXPECT_EQ(d->getTotalFrames(), before + 1);
    d->removeFrameHook(hook);
    j.clear();
    // By now the hook is removed, the touch consumed, and the schedule and action finished.
    // Nothing on screen has changed either, so without this call the frame would not be drawn and
    // "render" would be missing.
    d->setNeedsDraw();
    d->mainLoop(1.0f / 60);
    EXPECT_EQ(j, (std::vector<std::string>{"render"}));
}

// Opacity multiplies down the tree and then scales each rect's own alpha. Rect 6 has opacity 128
// under a parent at 128, so 128 * 128 / 255 gives 64, and its alpha of 200 becomes 200 * 64 / 255
// = 50. Rects 2 and 3 are opaque and simply take the parent's 128.
TEST_F(EngineTest, RenderWalksVisibleNodesInDrawOrderWithCascadedOpacity) {
    auto* d = Director::getInstance();
    RectLog r;
    d->setRenderer(&r);
    auto parent = rect(1, 255);
    parent->setOpacity(128);
    parent->setPosition(100, 200);
    scene->addChild(parent.get());
    parent->addChild(rect(2).get(), 1);
    parent->addChild(rect(3).get(), -1);
    auto hidden = rect(4);
    hidden->setVisible(false);
    hidden->addChild(rect(5).get());
    parent->addChild(hidden.get(), 2);
    auto child6 = rect(6, 200);
    child6->setOpacity(128);
    child6->setPosition(5, 5);
    parent->addChild(child6.get(), 3);
    d->mainLoop(1.0f / 60);
    // below-parent child, parent, then the others; hidden subtree skipped
    ASSERT_EQ(r.drawn, (std::vector<std::pair<int, int>>{{3, 128}, {1, 128}, {2, 128}, {6, 200 * 64 / 255}}));
    // Rect 6 is the fourth one drawn; its (5, 5) adds to the parent's (100, 200).
    EXPECT_EQ(r.origins[3], Vec2(105, 205));
    EXPECT_EQ(r.lastDrawCalls(), 4);
    Director::getInstance()->pause();  // paused still renders what changed
    // The move is what makes this frame drawable; pausing stops neither the check for changes nor
    // the render.
    parent->setPosition(101, 200);
    d->mainLoop(1.0f / 60);
    EXPECT_EQ(r.frames(), 2u);
}

TEST_F(EngineTest, ClippingLayoutWrapsItselfAndItsSubtreeInOneClip) {
    auto* d = Director::getInstance();
    RectLog r;
    d->setRenderer(&r);
    std::vector<std::string> log;
    auto panel = ui::Layout::create();
    // With the anchor at the corner, the clip's origin equals the position set below.
    panel->setAnchorPoint(Vec2(0, 0));
    panel->setPosition(20, 30);
    panel->setContentSize(Size(40, 50));
    panel->setClippingEnabled(true);
    panel->setBackGroundColorType(true);
    panel->setBackGroundColor(Color3B(9, 0, 0));
    panel->setBackGroundColorOpacity(255);
    panel->addChild(rect(1).get(), -1);
    auto plain = ui::Layout::create();  // not clipping: no clip of its own
    plain->addChild(rect(2).get());
    panel->addChild(plain.get(), 1);
    scene->addChild(panel.get());
    scene->addChild(rect(3).get());
    // This first frame runs without a journal, so log covers just the second one, which
    // setNeedsDraw() forces. The clip must open before the child at z -1, which draws ahead of the
    // panel's own background (rect 9), and close before the sibling rect 3.
    d->mainLoop(1.0f / 60);
    r.journal = &log;
    d->setNeedsDraw();
    d->mainLoop(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"render", "clip 20,30 40x50", "rect 1", "rect 9", "rect 2",
                                             "unclip", "rect 3"}));
}

TEST(DirectorMetrics, DesignResolutionPolicies) {
    auto* d = Director::getInstance();
    d->reset();
    d->setFrameSize(1080, 2400);
    EXPECT_EQ(d->getVisibleSize(), Size(1080, 2400));  // before any design size
    EXPECT_EQ(d->convertToGL(Vec2(0, 0)), Vec2(0, 2400));
    struct Case {
        ResolutionPolicy p;
        float fw, fh;
        float sx, sy;
        Size visible;
    };
    // Each row gives a policy, a frame size in pixels, the expected scales and the visible size,
    // all for a 720x1280 design. EXACT_FIT scales each axis alone: 1080 / 720 = 1.5 and 2400 /
    // 1280 = 1.875. FIXED_WIDTH uses the width's scale for both and lets the height follow: 2400 /
    // 1.5 = 1600.
    std::vector<Case> cases = {
        {ResolutionPolicy::EXACT_FIT, 1440, 2560, 2, 2, Size(720, 1280)},
        {ResolutionPolicy::EXACT_FIT, 1080, 2400, 1.5f, 1.875f, Size(720, 1280)},
        {ResolutionPolicy::FIXED_WIDTH, 1080, 2400, 1.5f, 1.5f, Size(720, 1600)},
        {ResolutionPolicy::FIXED_WIDTH, 360, 640, 0.5f, 0.5f, Size(720, 1280)},
    };
    for (auto& c : cases) {
        d->setFrameSize(c.fw, c.fh);
        d->setDesignResolutionSize(720, 1280, c.p);
        EXPECT_FLOAT_EQ(d->getScaleX(), c.sx);
        EXPECT_FLOAT_EQ(d->getScaleY(), c.sy);
        EXPECT_EQ(d->getVisibleSize(), c.visible);
        // Pixel y-down top-left -> design y-up: the top-left corner is (0, visible height).
        Vec2 top = d->convertToGL(Vec2(0, 0));
        EXPECT_FLOAT_EQ(top.y, c.visible.height);
        // The middle of the frame must map to the middle of the visible area, and convertToUI must
        // bring it back to the same pixel.
        Vec2 mid = d->convertToGL(Vec2(c.fw / 2, c.fh / 2));
        EXPECT_FLOAT_EQ(mid.x, 360);
        EXPECT_FLOAT_EQ(mid.y, c.visible.height / 2);
        Vec2 back = d->convertToUI(mid);
        EXPECT_FLOAT_EQ(back.x, c.fw / 2);
        EXPECT_FLOAT_EQ(back.y, c.fh / 2);
    }
    // A zero width could only give a useless scale, so the call changes nothing and the previous
    // design size stays.
    d->setDesignResolutionSize(0, 1280, ResolutionPolicy::EXACT_FIT);  // refused
    EXPECT_EQ(d->getDesignResolutionSize(), Size(720, 1280));
    d->reset();
    EXPECT_FALSE(d->hasDesignResolution());
    // The last row left a 360x640 frame, so this size shows that reset restores the frame size
    // too, not just the design resolution.
    EXPECT_EQ(d->getVisibleSize(), Size(720, 1280));
}

TEST_F(EngineTest, ABottomBandGrowsTheVisibleAreaBelowTheCanvasAndShrinksThePicture) {
    auto* d = Director::getInstance();
    d->setFrameSize(720, 1280);
    d->setDesignResolutionSize(720, 1280, ResolutionPolicy::EXACT_FIT);
    d->setBottomBand(112, 112);
    // 1392 design units tall in 1280 pixels, the same scale across: wider than 720.
    const float k = 1280.f / 1392;
    EXPECT_FLOAT_EQ(d->getScaleX(), k);
    EXPECT_FLOAT_EQ(d->getScaleY(), k);
    EXPECT_FLOAT_EQ(d->getVisibleSize().height, 1392);
    EXPECT_FLOAT_EQ(d->getVisibleSize().width, 720 / k);
    EXPECT_FLOAT_EQ(d->getVisibleOrigin().x, -(720 / k - 720) / 2);
    EXPECT_FLOAT_EQ(d->getVisibleOrigin().y, -112);
    const Rect band = d->getBottomBand();
    EXPECT_FLOAT_EQ(band.getMinY(), -112);
    EXPECT_FLOAT_EQ(band.getMaxY(), 0);
    EXPECT_FLOAT_EQ(band.size.width, d->getVisibleSize().width);
    // The canvas keeps its design coordinates: its top-centre stays at the frame's,
    // the band is the bottom 112 / 1392 of the frame, and pixels map both ways.
    Vec2 topMid = d->convertToGL(Vec2(360, 0));
    EXPECT_FLOAT_EQ(topMid.x, 360);
    EXPECT_FLOAT_EQ(topMid.y, 1280);
    EXPECT_NEAR(d->convertToUI(Vec2(0, 0)).y, 1280 - 112 * k, 1e-3);
    Vec2 back = d->convertToUI(d->convertToGL(Vec2(100, 700)));
    EXPECT_NEAR(back.x, 100, 1e-3);
    EXPECT_NEAR(back.y, 700, 1e-3);

    // The renderer still draws from the visible area's corner: a node at design (0, 0)
    // lands 112 units up and a margin across.
    RectLog log;
    d->setRenderer(&log);
    scene->addChild(rect(1).get());
    frames(1);
    ASSERT_EQ(log.origins.size(), 1u);
    EXPECT_FLOAT_EQ(log.origins[0].x, -d->getVisibleOrigin().x);
    EXPECT_FLOAT_EQ(log.origins[0].y, 112);

    // A band that needs no room only marks the bottom; nonsense keeps none.
    d->setBottomBand(112, 0);
    EXPECT_EQ(d->getVisibleSize(), Size(720, 1280));
    EXPECT_EQ(d->getBottomBand().size, Size(720, 112));
    d->setBottomBand(-1, 5);
    EXPECT_EQ(d->getBottomBand().size, Size(0, 0));
    EXPECT_EQ(d->getVisibleOrigin(), Vec2());
}

TEST_F(EngineTest, ResetDropsScenesListenersActionsAndSchedules) {
    auto* d = Director::getInstance();
    bool gone = false;
    auto p = Probe::make("p", nullptr, &gone);
    scene->addChild(p.get());
    p->runAction(RepeatForever::create(DelayTime::create(1).get()));
    p->schedule([](float) {}, "k");
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(EventListenerKeyboard::create().get(),
                                                                    p.get());
    d->stopAnimation();
    EXPECT_FALSE(d->isAnimating());
    // With the test's references dropped, what still holds the probe is engine state, so gone
    // proves that reset lets go of it.
    p.reset();
    scene.reset();
    d->mainLoop(0.1f);
    d->reset();
    EXPECT_TRUE(gone);
    EXPECT_EQ(d->getRunningScene(), nullptr);
    EXPECT_EQ(d->getEventDispatcher()->listenerCount(), 0u);
    EXPECT_EQ(d->getActionManager()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(d->getTotalFrames(), 0u);
    // reset also undoes the stopAnimation() above.
    EXPECT_TRUE(d->isAnimating());
    d->mainLoop(0.1f);  // no scene: still fine
}

// A frame is drawn only when something that shows changed since the last drawn one.
TEST_F(EngineTest, FramesThatChangeNothingAreNotDrawn) {
    auto* d = Director::getInstance();
    NullRenderer r;
    d->setRenderer(&r);
    auto box = rect(1);
    auto label = Label::create("12", 20);
    auto atlas = ui::TextAtlas::create("7", "", 10, 10);
    auto moving = rect(2);
    scene->addChild(box.get());
    scene->addChild(label.get());
    scene->addChild(atlas.get());
    scene->addChild(moving.get());
    // Runs frames so that earlier edits are already drawn; otherwise a leftover change would be
    // charged to the next case.
    auto settle = [&] {
        for (int i = 0; i < 3; ++i) d->mainLoop(1.0f / 60);
    };
    settle();
    d->mainLoop(1.0f / 60);
    EXPECT_FALSE(d->lastFrameDrawn());
    unsigned long framesBefore = r.frames();

    // The rows share the same nodes and run in order, so their sequence matters. One row removes
    // moving and the next moves it outside the scene; later rows hide box, move it, give it a
    // child and show it again. Inserting or swapping rows can change what the following ones
    // expect.
    struct Case {
        const char* what;
        std::function<void()> edit;
        bool drawn;
    } cases[] = {
        {"nothing", [] {}, false},
        {"the same position again", [&] { box->setPosition(box->getPosition()); }, false},
        {"the same label text", [&] { label->setString("12"); }, false},
        {"the same atlas text", [&] { atlas->setString("7"); }, false},
        {"a moved node", [&] { box->setPosition(5, 6); }, true},
        {"a scaled node", [&] { box->setScale(2); }, true},
        {"a faded node", [&] { box->setOpacity(10); }, true},
        {"a recoloured rect", [&] { box->setFillColor(Color4B(3, 3, 3, 255)); }, true},
        {"a changed label", [&] { label->setString("13"); }, true},
        {"a restyled label", [&] { label->style().fontSize = 30; }, true},
        {"a changed atlas", [&] { atlas->setString("8"); }, true},
        {"a reordered child", [&] { box->setLocalZOrder(5); }, true},
        {"an added child", [&] { scene->addChild(rect(4).get()); }, true},
        {"a removed child", [&] { moving->removeFromParent(); }, true},
        {"a node outside the scene", [&] { moving->setPosition(40, 40); }, false},
        {"a hidden node", [&] { box->setVisible(false); }, true},
        {"a node moved while hidden", [&] { box->setPosition(9, 9); }, false},
        {"a child added under a hidden parent", [&] { box->addChild(rect(5).get()); }, true},
        {"that child moved again", [&] { box->getChildren().back()->setPosition(3, 3); }, false},
        {"shown again", [&] { box->setVisible(true); }, true},
        {"a new frame size (resize)", [&] { d->setFrameSize(800, 1400); }, true},
        {"a forced frame (exposed)", [&] { d->setNeedsDraw(); }, true},
    };
    for (const auto& c : cases) {
        settle();
        unsigned long before = r.frames();
        c.edit();
        d->mainLoop(1.0f / 60);
        // The director's flag and the renderer's own frame count are checked separately, so they
        // can't drift apart unnoticed.
        EXPECT_EQ(d->lastFrameDrawn(), c.drawn) << c.what;
        EXPECT_EQ(r.frames() - before, c.drawn ? 1u : 0u) << c.what;
    }
    EXPECT_GT(r.frames(), framesBefore);

    // An action step that moves its node draws every frame it runs, and then stops drawing.
    settle();
    // A move of 3/60 s takes three steps of 1/60 s. Those fractions aren't exact in float, so the
    // bounds below also accept a fourth drawn frame. The frames left over in the loop must draw
    // nothing.
    box->runAction(MoveBy::create(3.0f / 60, Vec2(30, 0)));
    int drawn = 0;
    for (int i = 0; i < 10; ++i) {
        d->mainLoop(1.0f / 60);
        drawn += d->lastFrameDrawn();
    }
    EXPECT_GE(drawn, 3);
    EXPECT_LE(drawn, 4);
    d->mainLoop(1.0f / 60);
    EXPECT_FALSE(d->lastFrameDrawn());
    // An action that changes nothing on screen (a delay) draws nothing.
    box->runAction(DelayTime::create(0.5f));
    // One frame into a half-second delay the action is still running, so this shows that a running
    // action alone doesn't cause a draw.
    d->mainLoop(1.0f / 60);
    EXPECT_FALSE(d->lastFrameDrawn());
}

// A renderer that counts nothing (the driver's null backend) is not walked at all.
TEST_F(EngineTest, ARendererThatDrawsNothingIsNotWalked) {
    auto* d = Director::getInstance();
    NullRenderer r;
    r.setCounting(false);
    d->setRenderer(&r);
    scene->addChild(rect(1).get());
    d->mainLoop(1.0f / 60);
    // The director still marks the frame as drawn and counts it, although the renderer's count
    // stays at 0.
    EXPECT_TRUE(d->lastFrameDrawn());
    EXPECT_EQ(r.frames(), 0u);
    EXPECT_EQ(d->getDrawnFrames(), 1u);
}

// A node removed from the running tree leaves it at once and is released after the
// frame, so a callback that removes its own node (or its parent) may run on; a node
// never in the running tree goes at once.
TEST_F(EngineTest, NodesRemovedFromTheRunningTreeAreReleasedAfterTheFrame) {
    auto* d = Director::getInstance();
    bool gone = false, childGone = false, offGone = false;
    auto parent = Probe::make("p", &j, &gone);
    auto child = Probe::make("c", &j, &childGone);
    parent->addChild(child.get());
    scene->addChild(parent.get());
    // After the resets below the tree holds the only references. raw stays usable inside the
    // callback just because the release waits for the end of the frame.
    Node* raw = parent.get();
    parent.reset();
    child.reset();
    // A scheduled callback of the child removes the parent, then keeps using both.
    bool usedAfter = false;
    raw->getChildren()[0]->scheduleOnce(
        [&, raw](float) {
            raw->removeFromParent();
            EXPECT_EQ(raw->getParent(), nullptr);
            EXPECT_FALSE(raw->isRunning());
            // Checked inside the callback, after the removal: the parent must still have its child
            // and must not have been destroyed yet.
            usedAfter = raw->getChildrenCount() == 1 && !gone;
        },
        0, "drop");
    d->mainLoop(1.0f / 60);
    EXPECT_TRUE(usedAfter);
    EXPECT_TRUE(gone);  // released when the frame ended
    EXPECT_TRUE(childGone);
    EXPECT_EQ(d->pendingReleases(), 0u);

    // Removed between frames (the driver's touches): released by the next frame.
    auto n = Probe::make("n", &j, &gone);
    // The flag is still true from the first part, so it must be cleared before it can report on n.
    gone = false;
    scene->addChild(n.get());
    n->removeFromParent();
    n.reset();
    EXPECT_FALSE(gone);
    d->mainLoop(1.0f / 60);
    EXPECT_TRUE(gone);

    // Never in the running tree: released at once.
    auto off = Node::create();
    auto offChild = Probe::make("o", &j, &offGone);
    off->addChild(offChild.get());
    offChild.reset();
    // off never joined the scene, so no frame has to pass: the child is destroyed within this
    // call.
    off->removeAllChildren();
    EXPECT_TRUE(offGone);
}

// How long the window may wait for input: as long as nothing moves or is due.
TEST_F(EngineTest, IdleTimeIsTheTimeToTheNextScheduledChange) {
    auto* d = Director::getInstance();
    NullRenderer r;
    d->setRenderer(&r);
    auto n = Probe::make("n");
    scene->addChild(n.get());
    EXPECT_EQ(d->idleSeconds(), 0);  // a change waits to be drawn
    d->mainLoop(1.0f / 60);
    // Nothing is scheduled, so the answer is some large time; the test fixes only that it exceeds
    // a minute.
    EXPECT_GT(d->idleSeconds(), 60);  // nothing at all to come
    n->scheduleOnce([](float) {}, 2.0f, "later");
    d->mainLoop(0.5f);
    // The 2 s timer has used up 0.5 s, which leaves 1.5 s.
    EXPECT_NEAR(d->idleSeconds(), 1.5f, 1e-3);
    n->runAction(DelayTime::create(1));
    EXPECT_EQ(d->idleSeconds(), 0);  // an action steps every frame
    n->stopAllActions();
    // Stopping the action brings back the timer's remaining 1.5 s, so the action hid that deadline
    // without changing it.
    EXPECT_NEAR(d->idleSeconds(), 1.5f, 1e-3);
    n->scheduleUpdate();
    EXPECT_EQ(d->idleSeconds(), 0);
    n->unscheduleUpdate();
    n->pause();  // paused schedules never come due
    EXPECT_GT(d->idleSeconds(), 60);
}

namespace {
// Writes down what the director reports, in order.
class Watcher : public DirectorObserver {
public:
    void sceneChanged(Scene* from, Scene* to) override {
        log.push_back(std::string("scene ") + (from ? from->getName() : "-") + ">" +
                      (to ? to->getName() : "-"));
    }
    void enteredBackground() override { log.push_back("background"); }
    void enteredForeground() override { log.push_back("foreground"); }
    void openedURL(const std::string& url) override { log.push_back("url " + url); }
    void ended() override {
        log.push_back("end");
        if (onEnd) onEnd();
    }
    std::vector<std::string> log;
    std::function<void()> onEnd;
};
}  // namespace

TEST_F(EngineTest, ObserversHearSceneChangesLifecycleOpenedPagesAndTheEndOnce) {
    auto* d = Director::getInstance();
    scene->setName("first");
    Watcher w, other;
    d->addObserver(&w);
    d->addObserver(&w);  // twice is once
    d->addObserver(&other);
    RefPtr<Scene> next = Scene::create();
    next->setName("second");
    d->replaceScene(next.get());
    EXPECT_TRUE(w.log.empty());  // the switch happens with the next frame
    frames(1);
    d->notifyBackground();
    d->notifyForeground();
    d->notifyOpenURL("https://example.invalid/terms");
    // An observer that leaves from inside a call is not called again, and the others still are.
    w.onEnd = [&] { d->removeObserver(&w); };
    d->end();
    d->end();
    EXPECT_EQ(w.log, (std::vector<std::string>{"scene first>second", "background", "foreground",
                                               "url https://example.invalid/terms", "end"}));
    EXPECT_EQ(other.log, w.log);
    // Reset keeps observers (they belong to whoever added them); removed ones hear nothing more.
    d->reset();
    RefPtr<Scene> third = Scene::create();
    third->setName("third");
    d->runWithScene(third.get());
    EXPECT_EQ(other.log.back(), "scene ->third");
    EXPECT_EQ(w.log.size(), 5u);
    d->removeObserver(&other);
}

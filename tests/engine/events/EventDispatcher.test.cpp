/*
 * Sends touches and keys through the Director's event dispatcher and checks which listeners hear
 * them and in what order. Listeners append short strings to the fixture's journal j, so comparing
 * one vector checks both the receivers and their order. Dispatch calls act at once, while queued
 * input waits for the next frame. Nodes taken out of the tree are released only after a frame, so
 * the lifetime tests run mainLoop before they expect a node to be gone.
 */
#include "engine/events/EventDispatcher.h"

#include <gtest/gtest.h>

#include "engine/scene/Sprite.h"
#include "tests/engine/TestScene.h"

using namespace eng;
using engtest::EngineTest;
using engtest::Probe;

namespace {
EventDispatcher& events() { return *Director::getInstance()->getEventDispatcher(); }

// A listener on node that logs "<tag> began|moved|ended|cancelled" and claims when told.
RefPtr<EventListenerTouchOneByOne> listen(Node* node, const std::string& tag, std::vector<std::string>* j,
                                          bool claim, bool swallow) {
    auto l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    // Capturing by value gives each callback its own copy of tag, which may be a temporary at the
    // call. Of j only the pointer is copied, so the vector must outlive the listener.
    l->onTouchBegan = [=](Touch*, Event*) {
        j->push_back(tag + " began");
        return claim;
    };
    l->onTouchMoved = [=](Touch*, Event*) { j->push_back(tag + " moved"); };
    l->onTouchEnded = [=](Touch*, Event*) { j->push_back(tag + " ended"); };
    l->onTouchCancelled = [=](Touch*, Event*) { j->push_back(tag + " cancelled"); };
    events().addEventListenerWithSceneGraphPriority(l.get(), node);
    return l;
}

// Runs a whole down, move, up sequence with no frame in between, so the journal can be compared as
// soon as this returns. The move and the release are both 5 to the right of p.
void tap(const Vec2& p, int id = 0) {
    events().dispatchTouch(TouchPhase::BEGAN, id, p);
    events().dispatchTouch(TouchPhase::MOVED, id, p + Vec2(5, 0));
    events().dispatchTouch(TouchPhase::ENDED, id, p + Vec2(5, 0));
}
}  // namespace

TEST_F(EngineTest, SwallowingDialogOnTopTakesEveryTouchEvenOutsideItsPanel) {
    auto board = Layer::create();
    scene->addChild(board.get());
    listen(board.get(), "board", &j, true, true);
    auto dialog = Layer::create();
    auto panel = ColorRect::create(Color4B(), Size(100, 100));
    panel->setPosition(300, 600);
    dialog->addChild(panel.get());
    board->addChild(dialog.get(), 999);  // a dialog is a child of the screen, on top
    listen(dialog.get(), "dialog", &j, true, true);
    // The listener never looks at the position: it claims any touch, and by swallowing it keeps
    // the board from being asked.
    tap(Vec2(10, 10));  // far outside the panel
    EXPECT_EQ(j, (std::vector<std::string>{"dialog began", "dialog moved", "dialog ended"}));
    j.clear();
    // The local pointer still holds the dialog, so this shows that leaving the tree is enough to
    // silence its listener, even before the node is released.
    dialog->removeFromParent();
    tap(Vec2(10, 10));
    EXPECT_EQ(j, (std::vector<std::string>{"board began", "board moved", "board ended"}));
}

// Listeners are asked in the reverse of draw order: top (z 5 in the scene), then within parent's
// subtree above (z 1), parent itself and below (z -1). Both above and parent claim without
// swallowing, so the touch reaches everyone and those two share the moves and the end.
TEST_F(EngineTest, TouchOrderIsTopmostFirstAndOnlyClaimersGetTheRest) {
    auto parent = Node::create();
    scene->addChild(parent.get());
    auto below = Node::create();  // negative z: drawn before its parent
    auto above = Node::create();
    auto top = Node::create();
    parent->addChild(below.get(), -1);
    parent->addChild(above.get(), 1);
    scene->addChild(top.get(), 5);
    listen(parent.get(), "parent", &j, true, false);
    listen(below.get(), "below", &j, false, false);
    listen(above.get(), "above", &j, true, false);
    listen(top.get(), "top", &j, false, true);  // swallow only matters once claimed
    tap(Vec2());
    EXPECT_EQ(j, (std::vector<std::string>{"top began", "above began", "parent began", "below began",
                                           "above moved", "parent moved", "above ended", "parent ended"}));
}

// Covers three ways to be out of reach: a visible child under a hidden parent, a node with no
// parent, and a node in a scene that is not running.
TEST_F(EngineTest, InvisibleOrOffSceneListenersGetNothing) {
    auto hiddenParent = Node::create();
    hiddenParent->setVisible(false);
    auto child = Node::create();
    hiddenParent->addChild(child.get());
    scene->addChild(hiddenParent.get());
    auto offScene = Node::create();
    auto otherScene = Scene::create();
    auto inOther = Node::create();
    otherScene->addChild(inOther.get());
    listen(child.get(), "hidden", &j, true, true);
    listen(offScene.get(), "off", &j, true, true);
    listen(inOther.get(), "other", &j, true, true);
    auto kl = EventListenerKeyboard::create();
    kl->onKeyReleased = [&](KeyCode, Event*) { j.push_back("key"); };
    events().addEventListenerWithSceneGraphPriority(kl.get(), child.get());
    tap(Vec2());
    events().dispatchKey(KeyCode::KEY_BACK, false);
    EXPECT_TRUE(j.empty());
    // Nothing is registered again: the listeners stayed with the dispatcher and count once the
    // ancestor is visible.
    hiddenParent->setVisible(true);
    tap(Vec2());
    events().dispatchKey(KeyCode::KEY_BACK, false);
    EXPECT_EQ(j, (std::vector<std::string>{"hidden began", "hidden moved", "hidden ended", "key"}));
}

TEST_F(EngineTest, ListenersRemovedOrReleasedMidDispatchAreSafe) {
    auto low = Node::create();
    auto mid = Node::create();
    auto high = Node::create();
    scene->addChild(low.get(), 1);
    scene->addChild(mid.get(), 2);
    scene->addChild(high.get(), 3);
    auto lowL = listen(low.get(), "low", &j, true, false);
    bool midGone = false;
    auto midProbe = Probe::make("mid", nullptr, &midGone);
    mid->addChild(midProbe.get());
    listen(midProbe.get(), "mid", &j, true, false);
    // Drops the test's own reference, leaving the tree's; otherwise the probe would outlive its
    // removal and midGone would stay false.
    midProbe.reset();
    auto highL = EventListenerTouchOneByOne::create();
    highL->onTouchBegan = [&](Touch*, Event*) {
        j.push_back("high began");
        mid->removeAllChildren();  // releases midProbe and its listener
        events().removeEventListener(lowL.get());
        // Not claiming leaves the touch open to the listeners below, so their silence comes from
        // the two removals and not from a swallowed touch.
        return false;
    };
    events().addEventListenerWithSceneGraphPriority(highL.get(), high.get());
    tap(Vec2());
    EXPECT_EQ(j, (std::vector<std::string>{"high began"}));  // mid left the scene: never asked
    Director::getInstance()->mainLoop(1.0f / 60);            // removed nodes are released after the frame
    EXPECT_TRUE(midGone);
    // Only high's listener is left: low's was removed by hand and mid's went with its node.
    EXPECT_EQ(events().listenerCount(), 1u);
}

TEST_F(EngineTest, NodeRemovedInItsOwnTouchCallbackLivesUntilItReturns) {
    bool gone = false;
    auto p = Probe::make("p", nullptr, &gone);
    scene->addChild(p.get());
    Probe* raw = p.get();
    bool aliveInside = false;
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&, raw](Touch*, Event*) {
        raw->removeFromParent();
        // Reads the node after its removal, while its callback is still running; the name can be
        // read only if the node is still alive.
        aliveInside = !gone && raw->getName() == "p";
        return true;
    };
    events().addEventListenerWithSceneGraphPriority(l.get(), raw);
    p.reset();
    tap(Vec2());
    EXPECT_TRUE(aliveInside);
    EXPECT_FALSE(gone);  // out of the tree, released after the frame
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_TRUE(gone);
    // The count drops although l still holds the listener object: registration ends with the node,
    // not with the last reference to the listener.
    EXPECT_EQ(events().listenerCount(), 0u);  // went with its node
}

TEST_F(EngineTest, TouchLocationsAndQueuedInput) {
    auto n = Node::create();
    scene->addChild(n.get());
    Vec2 start, prev, loc;
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) { return true; };
    l->onTouchMoved = [&](Touch* t, Event*) {
        start = t->getStartLocation();
        prev = t->getPreviousLocation();
        loc = t->getLocation();
    };
    int ended = 0;
    l->onTouchEnded = [&](Touch*, Event*) { ++ended; };
    events().addEventListenerWithSceneGraphPriority(l.get(), n.get());
    events().queueTouch(TouchPhase::BEGAN, 1, Vec2(10, 10));
    events().queueTouch(TouchPhase::MOVED, 1, Vec2(20, 10));
    events().queueTouch(TouchPhase::MOVED, 1, Vec2(30, 15));
    events().queueTouch(TouchPhase::ENDED, 1, Vec2(30, 15));
    events().queueTouch(TouchPhase::ENDED, 1, Vec2(30, 15));  // stray "up": ignored
    EXPECT_EQ(ended, 0);
    frames(1);
    EXPECT_EQ(start, Vec2(10, 10));
    // Shows that queued moves arrive one by one. Had the two been merged, the previous location
    // would be the starting point (10,10).
    EXPECT_EQ(prev, Vec2(20, 10));
    EXPECT_EQ(loc, Vec2(30, 15));
    EXPECT_EQ(ended, 1);
}

TEST_F(EngineTest, SecondDownWithoutUpCancelsTheFirstSequence) {
    auto n = Node::create();
    scene->addChild(n.get());
    listen(n.get(), "n", &j, true, true);
    events().dispatchTouch(TouchPhase::BEGAN, 0, Vec2());
    events().dispatchTouch(TouchPhase::BEGAN, 0, Vec2());
    // The dispatcher itself ends the open sequence for that id before starting the next, so a
    // listener never gets two begans in a row.
    EXPECT_EQ(j, (std::vector<std::string>{"n began", "n cancelled", "n began"}));
}

TEST_F(EngineTest, BackKeyOnReleaseTopmostFirstAndStoppable) {
    auto low = Node::create(), high = Node::create();
    scene->addChild(low.get(), 0);
    scene->addChild(high.get(), 1);
    auto kl = EventListenerKeyboard::create();
    kl->onKeyReleased = [&](KeyCode k, Event*) {
        if (k == KeyCode::KEY_BACK) j.push_back("low back");
    };
    events().addEventListenerWithSceneGraphPriority(kl.get(), low.get());
    auto kh = EventListenerKeyboard::create();
    kh->onKeyPressed = [&](KeyCode, Event*) { j.push_back("high pressed"); };
    kh->onKeyReleased = [&](KeyCode, Event* e) {
        j.push_back("high released");
        // Lets the first release through and stops the second. At the first the journal holds 2
        // entries here; "low back" makes 3, the second press 4 and the second release 5, which is
        // over 4.
        if (j.size() > 4) e->stopPropagation();
    };
    events().addEventListenerWithSceneGraphPriority(kh.get(), high.get());
    events().queueKey(KeyCode::KEY_BACK, true);
    events().queueKey(KeyCode::KEY_BACK, false);
    frames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"high pressed", "high released", "low back"}));
    events().dispatchKey(KeyCode::KEY_BACK, true);
    events().dispatchKey(KeyCode::KEY_BACK, false);
    EXPECT_EQ(j.back(), "high released");  // stopped before the lower one
}

// The asking order is kept between touches and rebuilt as soon as the tree or the
// listeners change: a reorder, a new listener, a claimer hidden mid-touch.
TEST_F(EngineTest, TouchOrderFollowsTreeChangesBetweenTouches) {
    auto a = Node::create(), b = Node::create();
    scene->addChild(a.get(), 1);
    scene->addChild(b.get(), 2);
    listen(a.get(), "a", &j, true, true);
    listen(b.get(), "b", &j, true, true);
    tap(Vec2());
    EXPECT_EQ(j.front(), "b began");
    j.clear();
    // Lifts a from z 1 to 3, above b at 2. The tap before this has already used the old order, so
    // a stale one would still put b first.
    a->setLocalZOrder(3);
    tap(Vec2());
    EXPECT_EQ(j.front(), "a began");
    j.clear();
    auto c = Node::create();
    scene->addChild(c.get(), 9);
    listen(c.get(), "c", &j, true, true);
    tap(Vec2());
    EXPECT_EQ(j.front(), "c began");
    j.clear();
    // Hidden while it holds the touch: it still gets the rest of its sequence.
    events().dispatchTouch(TouchPhase::BEGAN, 0, Vec2());
    c->setVisible(false);
    events().dispatchTouch(TouchPhase::ENDED, 0, Vec2());
    EXPECT_EQ(j, (std::vector<std::string>{"c began", "c ended"}));
    j.clear();
    // A new touch is asked afresh: c is hidden now, so a at z 3 comes first, ahead of b at z 2.
    tap(Vec2());
    EXPECT_EQ(j.front(), "a began");
}

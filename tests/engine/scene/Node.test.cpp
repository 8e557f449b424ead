/*
 * Covers the node tree by itself: child order and lookup, refused links, transforms and opacity,
 * enter and exit, edits made during those walks, and deep copies. Tests of pure structure or
 * geometry build loose nodes, while those about lifecycle, actions or schedules use the EngineTest
 * fixture, whose running scene makes nodes enter and whose frames() helper advances time. Probe
 * nodes write their enter and exit to the journal j and raise a flag when destroyed.
 */
#include <gtest/gtest.h>

#include "engine/actions/Action.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/TestScene.h"

using namespace eng;
using engtest::EngineTest;
using engtest::Probe;

namespace {
// Returns the names in the order the children are stored, so a test can compare sort order as
// plain strings.
std::vector<std::string> names(const Node& n) {
    std::vector<std::string> out;
    for (auto& c : n.getChildren()) out.push_back(c->getName());
    return out;
}
void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}
}  // namespace

TEST(NodeTree, ChildrenSortByZThenArrivalAndReorderGoesAfterEquals) {
    auto root = Node::create();
    auto add = [&](const char* name, int z) {
        auto n = Node::create();
        root->addChild(n.get(), z, name);
        return n;
    };
    auto a = add("a", 1);
    add("b", -1);
    add("c", 1);
    add("d", 0);
    EXPECT_EQ(names(*root), (std::vector<std::string>{"b", "d", "a", "c"}));
    // Leaving z 1 and coming back counts as a new arrival. The order goes from b, d, a, c to b, d,
    // c, a because a now queues behind c, its equal.
    a->setLocalZOrder(0);
    a->setLocalZOrder(1);  // back to 1: now arrives after c
    EXPECT_EQ(names(*root), (std::vector<std::string>{"b", "d", "c", "a"}));
}

TEST(NodeTree, NamesAndRecursiveLookup) {
    auto root = Node::create();
    auto panel = Node::create();
    auto deep = Node::create();
    auto sibling = Node::create();
    root->addChild(panel.get(), 0, "Panel");
    panel->addChild(deep.get(), 0, "Button_1");
    // The higher z puts this node after Panel, so the depth-first search goes through Panel first
    // and meets deep before it. Once Panel is removed, the same search finds this one.
    root->addChild(sibling.get(), 5, "Button_1");
    EXPECT_EQ(root->getChildByName("Button_1"), sibling.get());  // direct child only
    EXPECT_EQ(root->findByName("Button_1"), deep.get());         // depth-first, child order
    EXPECT_EQ(root->findByName("nope"), nullptr);
    EXPECT_EQ(root->getChildByName("Panel")->getParent(), root.get());
    root->removeChildByName("Panel");
    EXPECT_EQ(panel->getParent(), nullptr);
    EXPECT_EQ(root->findByName("Button_1"), sibling.get());
}

// A refused addChild leaves both sides as they were. Accepting the second call would make a and b
// each other's parent, and accepting the third would put b under two parents. A null child is
// ignored.
TEST(NodeTree, AddingTwiceOrCyclesIsRefused) {
    auto a = Node::create();
    auto b = Node::create();
    a->addChild(b.get());
    b->addChild(a.get());  // a is b's parent
    auto c = Node::create();
    c->addChild(b.get());  // b already has a parent
    a->addChild(nullptr);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), a.get());
    EXPECT_EQ(c->getChildrenCount(), 0u);
}

TEST(NodeGeometry, TransformAnchorScaleClockwiseRotation) {
    auto parent = Node::create();
    parent->setPosition(10, 20);
    auto n = Node::create();
    parent->addChild(n.get());
    n->setContentSize(Size(20, 10));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(100, 50);
    // The position places the anchor point, here the node's centre: (10, 20) + (100, 50) = (110,
    // 70). The local corner (0, 0) lies half the size away, at (100, 65).
    expectNear(n->getWorldPosition(), Vec2(110, 70));
    expectNear(n->convertToWorldSpace(Vec2(0, 0)), Vec2(100, 65));
    // Scaling works around the anchor: the far corner is (10, 5) from the centre, doubled to (20,
    // 10), which gives (130, 80).
    n->setScale(2);
    expectNear(n->convertToWorldSpace(Vec2(20, 10)), Vec2(130, 80));
    n->setScale(1);
    n->setRotation(90);  // clockwise: the node's right edge points down
    // The right edge's middle is 10 to the right of the centre. Turned a quarter clockwise with y
    // up, it ends 10 below, at (110, 60).
    expectNear(n->convertToWorldSpace(Vec2(20, 5)), Vec2(110, 60));
    expectNear(n->convertToNodeSpace(Vec2(110, 60)), Vec2(20, 5));
    // The AR variant measures from the anchor rather than the corner: (20, 5) minus (10, 5) is
    // (10, 0).
    expectNear(n->convertToNodeSpaceAR(Vec2(110, 60)), Vec2(10, 0));
    // The box is in the parent's space, so it is centred on (100, 50) and not on the world
    // position. The quarter turn swaps 20x10 into 10x20, which puts its minimum at (95, 40).
    Rect bb = n->getBoundingBox();
    EXPECT_NEAR(bb.size.width, 10, 1e-3f);
    EXPECT_NEAR(bb.size.height, 20, 1e-3f);
    EXPECT_NEAR(bb.getMinX(), 95, 1e-3f);
    EXPECT_NEAR(bb.getMinY(), 40, 1e-3f);
    n->setScale(2, 3);
    n->setRotation(0);
    EXPECT_EQ(n->getScaleX(), 2);
    EXPECT_EQ(n->getScaleY(), 3);
    bb = n->getBoundingBox();
    EXPECT_NEAR(bb.size.width, 40, 1e-3f);
    EXPECT_NEAR(bb.size.height, 30, 1e-3f);
}

TEST(NodeGeometry, OpacityCascadesAsProduct) {
    auto a = Node::create();
    auto b = Node::create();
    auto c = Node::create();
    a->addChild(b.get());
    b->addChild(c.get());
    a->setOpacity(128);
    b->setOpacity(255);
    c->setOpacity(128);
    EXPECT_EQ(c->getOpacity(), 128);
    // 128 * 255 / 255 * 128 / 255 comes to 64. getOpacity() keeps reporting the node's own value,
    // so the cascade never overwrites it.
    EXPECT_EQ(c->getDisplayedOpacity(), 64);
    a->setOpacity(0);
    EXPECT_EQ(c->getDisplayedOpacity(), 0);
}

TEST_F(EngineTest, EnterAndExitFollowTheRunningScene) {
    auto parent = Probe::make("p", &j);
    auto child = Probe::make("c", &j);
    parent->addChild(child.get());
    EXPECT_TRUE(j.empty());  // not in a running scene yet
    scene->addChild(parent.get());
    EXPECT_EQ(j, (std::vector<std::string>{"enter p", "enter c"}));
    EXPECT_TRUE(child->isRunning());
    j.clear();
    parent->removeFromParent();
    // The parent goes first on exit as well as on enter.
    EXPECT_EQ(j, (std::vector<std::string>{"exit p", "exit c"}));
    EXPECT_FALSE(child->isRunning());
}

TEST_F(EngineTest, RemoveWithCleanupStopsActionsAndSchedulesWithoutKeepsThem) {
    auto a = Node::create();
    auto b = Node::create();
    scene->addChild(a.get());
    scene->addChild(b.get());
    for (Node* n : {a.get(), b.get()}) {
        n->runAction(MoveBy::create(1, Vec2(10, 0)));
        n->schedule([](float) {}, "tick", 0.5f);
    }
    a->removeFromParentAndCleanup(true);
    b->removeFromParentAndCleanup(false);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(a->isScheduled("tick"));
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(b->isScheduled("tick"));
    frames(10);
    // The action was kept but gained no time during those ten frames.
    EXPECT_EQ(b->getPositionX(), 0);  // paused while out of the scene
    scene->addChild(b.get());
    // Back in the scene, half of the one-second move runs, giving 5 of the 10 units. Time spent
    // outside would have carried it further.
    frames(1, 0.5f);
    EXPECT_NEAR(b->getPositionX(), 5, 1e-3f);
}

TEST_F(EngineTest, ChildrenMayBeEditedFromLifecycleHooks) {
    // A child that, on entering, removes its sibling and adds a new node.
    struct Editor : Node {
        RefPtr<Node> victim;
        // Edits the parent's child list while the parent may still be walking it to enter its
        // children. Clearing victim makes the edit happen once, even if the node enters again.
        void onEnter() override {
            Node::onEnter();
            if (victim) {
                victim->removeFromParent();
                victim.reset();
                getParent()->addChild(Node::create().get(), 0, "late");
            }
        }
    };
    auto holder = Node::create();
    RefPtr<Editor> ed(new Editor());
    bool victimGone = false;
    auto victim = Probe::make("victim", nullptr, &victimGone);
    holder->addChild(ed.get());
    holder->addChild(victim.get());
    ed->victim = victim;
    victim.reset();
    scene->addChild(holder.get());
    // No frame has run since the scene got holder, so the victim was released within that addChild
    // call. The node added during the walk must have entered too, although it wasn't in the list
    // when the walk began.
    EXPECT_TRUE(victimGone);
    ASSERT_NE(holder->getChildByName("late"), nullptr);
    EXPECT_TRUE(holder->getChildByName("late")->isRunning());
}

TEST_F(EngineTest, ANodeThatRemovesItselfInOnExitIsRemovedOnce) {
    struct Quitter : Node {
        int exits = 0;
        // Asks for its own removal while already leaving. exits counts the calls, so a removal
        // that started a second exit would show up as an extra one.
        void onExit() override {
            ++exits;
            removeFromParent();
            Node::onExit();
        }
    };
    auto group = Node::create();
    RefPtr<Quitter> q(new Quitter());
    group->addChild(q.get());
    group->addChild(Node::create().get());
    scene->addChild(group.get());
    group->removeFromParent();  // q leaves during its parent's exit walk
    EXPECT_EQ(q->exits, 1);
    EXPECT_EQ(q->getParent(), nullptr);
    EXPECT_EQ(group->getChildrenCount(), 1u);
    scene->addChild(q.get());
    q->removeFromParent();  // and directly: no re-entry
    // One more than before: the removal nested inside onExit must not call onExit again.
    EXPECT_EQ(q->exits, 2);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST(NodeClone, DeepCopiesPropsSubtreeAndSubclassesButNotActions) {
    // Actions belong to the director's action manager, so the test starts from a reset director
    // and resets it again at the end to drop the action left on root.
    Director::getInstance()->reset();
    auto root = Node::create();
    root->setName("root");
    root->setPosition(3, 4);
    root->setAnchorPoint(Vec2(0.5f, 1));
    root->setContentSize(Size(7, 8));
    root->setScale(2, 3);
    root->setRotation(45);
    root->setOpacity(100);
    root->setVisible(false);
    root->setTag(9);
    root->setColor(Color3B(1, 2, 3));
    auto rect = ColorRect::create(Color4B(10, 20, 30, 40), Size(5, 6));
    root->addChild(rect.get(), 2, "rect");
    auto label = Label::create("12", 30);
    label->style().hAlign = 0;
    root->addChild(label.get(), -1, "label");
    root->runAction(MoveBy::create(1, Vec2(1, 1)));

    RefPtr<Node> copy = root->clone();
    EXPECT_EQ(copy->getName(), "root");
    EXPECT_EQ(copy->getPosition(), Vec2(3, 4));
    EXPECT_EQ(copy->getAnchorPoint(), Vec2(0.5f, 1));
    EXPECT_EQ(copy->getContentSize(), Size(7, 8));
    EXPECT_EQ(copy->getScaleY(), 3);
    EXPECT_EQ(copy->getRotation(), 45);
    EXPECT_EQ(copy->getOpacity(), 100);
    EXPECT_FALSE(copy->isVisible());
    EXPECT_EQ(copy->getTag(), 9);
    EXPECT_EQ(copy->getColor(), Color3B(1, 2, 3));
    EXPECT_EQ(copy->getNumberOfRunningActions(), 0u);
    // label comes before rect because the copies keep their z orders, -1 and 2, and not the order
    // in which they were added.
    EXPECT_EQ(names(*copy), (std::vector<std::string>{"label", "rect"}));
    // The casts prove that the copies keep their concrete types; a copy made as a plain Node would
    // yield null here.
    auto* r2 = dynamic_cast<ColorRect*>(copy->getChildByName("rect"));
    auto* l2 = dynamic_cast<Label*>(copy->getChildByName("label"));
    ASSERT_TRUE(r2 && l2);
    EXPECT_NE(r2, rect.get());
    EXPECT_EQ(r2->getFillColor(), Color4B(10, 20, 30, 40));
    EXPECT_EQ(r2->getLocalZOrder(), 2);
    EXPECT_EQ(l2->getString(), "12");
    EXPECT_EQ(l2->style().fontSize, 30);
    EXPECT_EQ(l2->style().hAlign, 0);
    // Changing the copy must leave the source alone, which shows that the two labels don't share
    // their text.
    l2->setString("changed");
    EXPECT_EQ(label->getString(), "12");
    Director::getInstance()->reset();
}

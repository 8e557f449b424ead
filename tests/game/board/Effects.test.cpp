/*
 * Checks the short-lived nodes of the board: praises, notices, tile flashes and collected markers.
 * Each test hangs them on a running scene, steps frames and watches the parent's child list, since
 * an effect that has finished is expected to take itself off its parent. Two effects of a kind are
 * made to overlap, so that the end of one cannot be mistaken for the end of the other. The marker
 * test needs no frames and only counts what create() built.
 */
#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/ui/Widget.h"
#include "game/board/ObjCollectTask.h"
#include "game/board/ObjEffect.h"
#include "game/ui/ObjEffectExp.h"
#include "game/ui/ObjNum.h"
#include "game/ui/ObjNumTouchExp.h"
#include "tests/game/app/GameFixture.h"

namespace {

class EffectsTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        frames(1);
    }
    // Looks at direct children only, and a class derived from T counts as well.
    template <class T>
    static int countOf(eng::Node* parent) {
        int n = 0;
        for (const auto& c : parent->getChildren()) n += dynamic_cast<T*>(c.get()) != nullptr;
        return n;
    }
    // Runs frames until `parent` holds no T (at most `limit`); the frames it took.
    template <class T>
    int framesUntilGone(eng::Node* parent, int limit = 600) {
        // A result equal to limit means the wait ran out, which is why the tests ask for less than
        // 600.
        int f = 0;
        while (countOf<T>(parent) > 0 && f < limit) frames(1), ++f;
        return f;
    }
    eng::RefPtr<eng::Scene> scene;
};

TEST_F(EffectsTest, TwoPraisesInQuickSuccessionEachPlayOnceAndGo) {
    for (int id : {0, 1, 2}) {
        auto first = ObjEffect::create(id, true, true);
        ASSERT_TRUE(first);
        ASSERT_NE(first->timeline, nullptr);
        // A looping timeline does not stop at its last frame, so the effect has to end its own
        // showing.
        EXPECT_TRUE(first->timeline->isLooping());
        EXPECT_GT(first->timeline->getDuration(), 0) << "praise " << id << " has no animation";
        first->setPosition(360, 950);
        scene->addChild(first, 999);
        // Sets the two plays a few frames apart, so their last frames do not fall together.
        frames(3);
        auto second = ObjEffect::create(id, true, true);
        second->setPosition(360, 950);
        scene->addChild(second, 999);
        frames(1);
        // Proves both were there, so that the later count of zero means removal.
        EXPECT_EQ(countOf<ObjEffect>(scene), 2);
        int took = framesUntilGone<ObjEffect>(scene);
        EXPECT_LT(took, 600) << "praise " << id << " never removed itself";
        EXPECT_EQ(first->getParent(), nullptr);
        EXPECT_EQ(second->getParent(), nullptr);
        // Cleared at the first last frame: a looping effect does not call back again.
        EXPECT_FALSE(first->timeline->hasLastFrameCallFunc());
    }
}

// The third argument is false here, where the test above passes true: no last-frame callback may
// be left on the timeline, and the parent must still be set after 400 frames.
TEST_F(EffectsTest, EffectsWithoutRemovalStayAfterTheirPlay) {
    auto praise = ObjEffect::create(0, true, false);
    auto notice = ObjEffectExp::create(0, true, false);
    scene->addChild(praise);
    scene->addChild(notice);
    frames(400);
    EXPECT_EQ(praise->getParent(), scene.get());
    EXPECT_EQ(notice->getParent(), scene.get());
    EXPECT_FALSE(praise->timeline->hasLastFrameCallFunc());
    EXPECT_FALSE(notice->timeline->hasLastFrameCallFunc());
}

TEST_F(EffectsTest, TwoNoVideoNoticesBesideTheButtonEachGo) {
    auto panel = eng::Node::create();
    scene->addChild(panel);
    auto button = eng::ui::Button::create();
    button->setPosition(200, 300);
    panel->addChild(button);

    // The notice is added to the button's parent, at the button's position. The pointers a and b
    // own nothing, so they are read before the frames that remove the notices and not afterwards.
    ObjEffectExp* a = ObjEffectExp::addShowAdsLoadFail(button);
    frames(2);
    ObjEffectExp* b = ObjEffectExp::addShowAdsLoadFail(button);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getParent(), panel.get());
    EXPECT_EQ(a->getLocalZOrder(), 1);
    EXPECT_EQ(a->getPosition(), eng::Vec2(200, 300));
    EXPECT_EQ(countOf<ObjEffectExp>(panel), 2);
    EXPECT_LT(framesUntilGone<ObjEffectExp>(panel), 600);

    // No button, or one lying nowhere: nothing shown, nothing broken.
    EXPECT_EQ(ObjEffectExp::addShowAdsLoadFail(nullptr), nullptr);
    // This button has no parent, so there is no node to put a notice on.
    auto loose = eng::ui::Button::create();
    EXPECT_EQ(ObjEffectExp::addShowAdsLoadFail(loose), nullptr);
}

TEST_F(EffectsTest, ATileGetsANewFlashEachTimeItJoinsAChain) {
    auto tile = ObjNum::create(3, 0);
    scene->addChild(tile);
    tile->startTouchAction();
    frames(1);
    ASSERT_EQ(countOf<ObjNumTouchExp>(tile), 1);
    // The flash stands first among the tile's children, at order -1.
    EXPECT_EQ(tile->getChildren().front()->getLocalZOrder(), -1);
    EXPECT_LT(framesUntilGone<ObjNumTouchExp>(tile), 600);
    // Rejoins: a fresh flash each time, also while an earlier one still plays.
    tile->startTouchAction();
    frames(1);
    tile->startTouchAction();
    // No frame runs after the second call, so the new flash must be attached by startTouchAction()
    // itself, while the first is only one frame old.
    EXPECT_EQ(countOf<ObjNumTouchExp>(tile), 2);
    EXPECT_LT(framesUntilGone<ObjNumTouchExp>(tile), 600);
}

TEST_F(EffectsTest, CollectedMarkerShowsWhatItCarries) {
    struct {
        int numId, addId;
        // A non-zero number gives one child and a non-zero add-on another: 4 with 1 makes two, and
        // 0 with 0 makes none, though the marker itself is still created.
        size_t children;
    } cases[] = {{0, 1, 1}, {4, 0, 1}, {4, 1, 2}, {0, 0, 0}};
    for (const auto& c : cases) {
        auto obj = ObjCollectTask::create(c.numId, c.addId);
        ASSERT_TRUE(obj);
        EXPECT_EQ(obj->getChildrenCount(), c.children) << c.numId << "/" << c.addId;
    }
}

}  // namespace

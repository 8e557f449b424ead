/*
 * Runs LayerBase screens in a live scene and checks how they take touches, adopt a scene root,
 * cope with a missing scene file and drop nodes in. The fixture starts an empty scene, and tests
 * that need touches or actions add their screens to it and step frames by hand. Touches go
 * straight through the Director's dispatcher, so what blocks a tap is the real listener order. The
 * root tests never attach their screens, since adoption takes effect without a running scene.
 */
#include "game/ui/LayerBase.h"

#include <gtest/gtest.h>

#include "engine/assets/SceneFile.h"
#include "engine/scene/Director.h"
#include "engine/ui/Widget.h"
#include "game/data/uiData.h"
#include "tests/game/app/GameFixture.h"

namespace {

// A screen that counts the touches it gets.
class CountingScreen : public LayerBase {
public:
    static eng::RefPtr<CountingScreen> make() {
        eng::RefPtr<CountingScreen> s(new CountingScreen());
        return s->init() ? s : nullptr;
    }
    // Returning true claims the touch, and the dialog test expects the matching end to be counted
    // as well.
    bool onTouchBegan(eng::Touch*, eng::Event*) override { return ++began, true; }
    void onTouchEnded(eng::Touch*, eng::Event*) override { ++ended; }
    int began = 0, ended = 0;
};

// Adds no touch handlers, so any blocking seen with it as a dialog comes from LayerBase itself.
class PlainScreen : public LayerBase {
public:
    static eng::RefPtr<PlainScreen> make() {
        eng::RefPtr<PlainScreen> s(new PlainScreen());
        return s->init() ? s : nullptr;
    }
};

class LayerBaseTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
    }
    void tap(float x, float y) {
        auto* ev = eng::Director::getInstance()->getEventDispatcher();
        ev->dispatchTouch(eng::TouchPhase::BEGAN, 0, eng::Vec2(x, y));
        ev->dispatchTouch(eng::TouchPhase::ENDED, 0, eng::Vec2(x, y));
    }
    eng::RefPtr<eng::Scene> scene;
};

TEST_F(LayerBaseTest, DialogTakesEveryTouchUntilItCloses) {
    auto screen = CountingScreen::make();
    scene->addChild(screen);
    auto button = eng::ui::Button::create();
    button->setContentSize(eng::Size(200, 100));
    button->setPosition(360, 640);
    button->setTouchEnabled(true);
    int pressed = 0;
    button->addTouchEventListener([&](eng::Ref*, eng::ui::Widget::TouchEventType t) {
        if (t == eng::ui::Widget::TouchEventType::ENDED) ++pressed;
    });
    screen->addChild(button);
    frames(1);

    tap(10, 10);
    EXPECT_EQ(screen->began, 1);
    EXPECT_EQ(screen->ended, 1);

    // This reference keeps the dialog alive after closeDialog detaches it, so its parent can still
    // be read.
    eng::RefPtr<PlainScreen> dialog = PlainScreen::make();
    // A small visible panel: touches far outside it are still taken.
    dialog->adoptSceneRoot(eng::SceneFile::createNodeFromString(
        R"({"version":1,"root":{"name":"root","size":[100,100]}})", "small_dialog"));
    ASSERT_TRUE(LayerBase::showDialog(screen, dialog));
    EXPECT_EQ(dialog->getLocalZOrder(), LayerBase::kDialogZOrder);
    frames(1);
    tap(10, 10);
    tap(700, 1270);
    tap(360, 640);  // on the button below
    // The counters are cumulative: began still holds the 1 from the tap before the dialog opened,
    // so none of the three later taps got through.
    EXPECT_EQ(screen->began, 1);
    EXPECT_EQ(pressed, 0);

    dialog->closeDialog();
    EXPECT_EQ(dialog->getParent(), nullptr);
    frames(1);
    tap(360, 640);
    EXPECT_EQ(pressed, 1);
}

TEST_F(LayerBaseTest, SceneRootConventionMovesBackgroundAndRaisesOnTallScreens) {
    const char* json = R"({"version":1,"root":{"name":"root","size":[720,1280],"children":[
        {"type":"Panel","name":"Panel_bg","x":5,"y":6,"size":[720,1280]},
        {"name":"Node_content","x":360,"y":640}]}})";
    uiData::mobile_NeedUpUI = true;
    uiData::mobileOffY = 161;
    // The root starts centred at y 640. With an offset of 161, FULL gives 640 + 161 = 801, and
    // HALF gives 640 + 80 = 720 because the half is rounded down.
    struct {
        LayerBase::Raise raise;
        float y;
    } cases[] = {{LayerBase::Raise::NONE, 640}, {LayerBase::Raise::HALF, 720}, {LayerBase::Raise::FULL, 801}};
    for (const auto& c : cases) {
        auto screen = PlainScreen::make();
        screen->adoptSceneRoot(eng::SceneFile::createNodeFromString(json, "root_case"), c.raise);
        eng::Node* root = screen->getSceneRoot();
        ASSERT_NE(root, nullptr);
        eng::Node* bg = screen->getChildByName("Panel_bg");
        ASSERT_NE(bg, nullptr);
        // The panel is moved, not copied: it leaves the root and keeps its own position, untouched
        // by the raise.
        EXPECT_EQ(root->getChildByName("Panel_bg"), nullptr);
        EXPECT_EQ(bg->getPosition(), eng::Vec2(5, 6));
        // The background goes first so it draws below the root.
        EXPECT_EQ(screen->getChildren().front().get(), bg);
        EXPECT_EQ(root->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
        EXPECT_EQ(root->getPosition(), eng::Vec2(360, c.y));
    }
    uiData::mobile_NeedUpUI = false;
    // mobileOffY is still 161 here, so the flag alone turns the raise off.
    EXPECT_EQ(LayerBase::raiseOffset(LayerBase::Raise::FULL), 0);
}

TEST_F(LayerBaseTest, MissingSceneFileLeavesAnEmptyScreen) {
    auto screen = PlainScreen::make();
    EXPECT_FALSE(screen->loadSceneRoot("no_such_scene.csb"));
    // A failed load still leaves a usable root, so code that looks up children has a node to ask.
    ASSERT_NE(screen->getSceneRoot(), nullptr);
    EXPECT_EQ(screen->getSceneRoot()->getChildrenCount(), 0u);
    EXPECT_FALSE(LayerBase::showDialog(nullptr, screen));
}

TEST_F(LayerBaseTest, DropInFallsFromAThousandUnitsAbove) {
    auto screen = PlainScreen::make();
    scene->addChild(screen);
    auto node = eng::Node::create();
    node->setPosition(360, 640);
    screen->addChild(node);
    // The node's current position becomes the landing point, so it must be placed first; the call
    // itself lifts it at once from 640 to 1640.
    LayerBase::dropIn(node);
    EXPECT_EQ(node->getPosition(), eng::Vec2(360, 1640));
    frames(61);
    EXPECT_EQ(node->getPosition(), eng::Vec2(360, 640));
}

}  // namespace

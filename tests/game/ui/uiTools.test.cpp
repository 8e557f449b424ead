/*
 * Runs the interface helpers: the open and press effects, the timeline player and the shortening
 * of numbers. The first two act on a node in a running scene, because their actions move on only
 * as frames() steps the director. The number tests need no fixture: they check shortNumber with a
 * given room in characters, then through labels whose room follows from their width.
 */
#include "game/ui/uiTools.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/FileUtils.h"
#include "engine/scene/Director.h"
#include "tests/game/app/GameFixture.h"

namespace {

class UiToolsTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        node = eng::Node::create();
        scene->addChild(node);
        // Poses five frames apart: x = 10 × frame over frames 0 … 20.
        std::ofstream(dataDir + "/anim_fixture.csb")
            << R"({"version":1,"root":{"name":"root"},"timeline":{"duration":20,"tracks":[
                   {"node":"","prop":"x","keys":[[0,0],[20,200]]}]}})";
        eng::FileUtils::getInstance().addSearchPath(dataDir);
    }
    eng::RefPtr<eng::Scene> scene;
    eng::RefPtr<eng::Node> node;
};

TEST_F(UiToolsTest, OpenAndPressEffectsScaleToOneThenCallBack) {
    // Both effects share one node, so the first has to end at scale 1 with no action left before
    // the second begins.
    for (bool press : {false, true}) {
        SCOPED_TRACE(press ? "press" : "open");
        int calls = 0;
        eng::Node* got = nullptr;
        auto done = [&](eng::Node* n) { ++calls, got = n; };
        if (press)
            uiTools::uiButtonPressedEffect(node, done, 0.3f, 0.9f, 0.8f);
        else
            uiTools::uiOpenEffect(node, done, 0.4f, 0.3f, 0.3f);
        // The starting scale applies at once, before a frame has passed, so the node never shows
        // at full size first.
        EXPECT_FLOAT_EQ(node->getScaleX(), press ? 0.9f : 0.3f);
        EXPECT_FLOAT_EQ(node->getScaleY(), press ? 0.8f : 0.3f);
        frames(6);
        EXPECT_GT(node->getScaleX(), press ? 0.9f : 0.3f);
        EXPECT_EQ(calls, 0);
        // Makes 36 frames in all, about 0.6 s, which outlasts both the 0.3 s and the 0.4 s effect.
        frames(30);
        EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(node->getScaleY(), 1.0f);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got, node.get());
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
    // No callback and no node are both fine.
    uiTools::uiOpenEffect(node, nullptr, 0.4f, 0.3f, 0.3f);
    uiTools::uiOpenEffect(nullptr, nullptr, 0.4f, 0.3f, 0.3f);
    frames(30);
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
}

TEST_F(UiToolsTest, TimelinePlaysLoopedOrHoldsAPose) {
    // The type of the last argument chooses the mode: a bool says whether to loop, an int names a
    // pose to hold. Passing 1 for true would therefore freeze the timeline.
    auto looped = uiTools::playTimeLineAni(node, "anim_fixture.csb", true);
    ASSERT_TRUE(looped);
    EXPECT_TRUE(looped->isPlaying());
    frames(25);  // wraps past frame 20
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_LT(looped->getCurrentFrame(), 20);
    // Without this the looping timeline would go on moving the node alongside the next one.
    node->stopAllActions();

    auto once = uiTools::playTimeLineAni(node, "anim_fixture.csb", false);
    frames(30);
    EXPECT_FALSE(once->isPlaying());
    node->stopAllActions();

    auto pose = uiTools::playTimeLineAni(node, "anim_fixture.csb", 3);
    EXPECT_FALSE(pose->isPlaying());
    // Pose 3 is frame 3 × 5 = 15, where x is 150.
    EXPECT_EQ(pose->getCurrentFrame(), 15);
    frames(10);
    EXPECT_EQ(pose->getCurrentFrame(), 15);
    EXPECT_FLOAT_EQ(node->getPositionX(), 150.0f);

    // A missing file or node gives an empty timeline, never a crash.
    EXPECT_TRUE(uiTools::playTimeLineAni(node, "missing_anim.csb", true));
    EXPECT_TRUE(uiTools::playTimeLineAni(nullptr, "anim_fixture.csb", 1));
    frames(2);
}

TEST(ShortNumber, WholeWhileItFitsThenThousandsMillionsBillions) {
    // The room counts the sign, point and unit letter too. Digits are cut, not rounded: -1500 in 4
    // becomes -1K, as -1.5K would need 5.
    struct Case {
        long long v;
        size_t room;
        const char* shown;
    } cases[] = {
        {0, 1, "0"},
        {9999, 4, "9999"},
        {12345, 5, "12345"},
        {12345, 4, "12K"},
        {12345, 5, "12345"},
        {123456, 5, "123K"},
        {1234567, 5, "1.2M"},
        {1000000, 4, "1M"},
        {2147483647, 6, "2.1B"},
        {2147483647, 10, "2147483647"},
        {-2147483647 - 1, 6, "-2.1B"},
        {-2147483647 - 1, 11, "-2147483648"},
        {-1500, 4, "-1K"},
        {-15000, 5, "-15K"},
        {-1500, 5, "-1500"},
        {-500, 3, "-500"},  // nothing shorter means it: drawn smaller instead
        {-500, 5, "-500"},
        {123456789012LL, 4, "123B"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uiTools::shortNumber(c.v, c.room), c.shown) << c.v << " in " << c.room;
}

TEST(ShortNumber, LabelsShortenWhatTheirWidthCannotHold) {
    // The task button's label: 124 units of 22-unit cells hold 9 characters at 0.6.
    auto label = eng::ui::TextAtlas::create("", "", 22, 28, "-");
    label->setMaxWidth(124);
    // A cell at the smallest scale is 22 × 0.6 = 13.2 units wide, and 124 / 13.2 = 9.4, so 9 fit.
    ASSERT_EQ(label->capacity(uiTools::kMinLabelScale), 9u);
    uiTools::setRatioLabel(label.get(), 3, 10);
    EXPECT_EQ(label->getString(), "3/10");
    uiTools::setRatioLabel(label.get(), 123456789, 20);
    // "/20" takes three of the nine places, and the nine digits do not fit in the other six.
    EXPECT_EQ(label->getString(), "123M/20");
    uiTools::setNumberLabel(label.get(), 123456789);
    EXPECT_EQ(label->getString(), "123456789");  // nine fit, drawn smaller
    uiTools::setNumberLabel(label.get(), 2147483647);
    // Ten digits are one too many even at the smallest scale.
    EXPECT_EQ(label->getString(), "2.1B");
    EXPECT_LE(label->getContentSize().width, 124);
}

}  // namespace

/*
 * Builds node trees and timelines from small JSON scenes and checks the result node by node and
 * frame by frame. The fixture writes the images and two scenes before each test; SceneFile turns a
 * scene into nodes and, separately, into an ActionTimeline. A timeline moves nothing until it is
 * bound to a tree, by startWithTarget or by running it as an action, after which a goto call or
 * stepping poses the nodes its tracks name. Captured log lines count as results too: a good scene
 * logs nothing, a bad one logs a single line however often it is asked for.
 */
#include "engine/assets/SceneFile.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "tests/engine/TestScene.h"
#include "tests/engine/assets/AssetFixture.h"

using namespace eng;
using namespace asstest;

namespace {

// Holds odd but legal input on purpose: a percent of 150, an empty "pressed" image and a track for
// a node that does not exist must all load without a log line. A track with no "node" key drives
// the timeline's target itself. Changing a value here shifts the numbers expected in several
// tests.
const char* kAll = R"({
  "version": 1,
  "root": { "type": "Node", "name": "root", "size": [720, 1280], "children": [
    { "type": "Layer", "name": "Layer_1", "children": [
      { "type": "Sprite", "name": "Sprite_Num", "file": "img/tile.png", "x": 100, "y": 200, "scale": [2, 3],
        "rotation": 90, "opacity": 128, "color": [10, 20, 30], "z": 2, "tag": 7 },
      { "type": "Rect", "name": "Rect_bg", "fill": [1, 2, 3, 4], "size": [50, 60], "visible": false, "z": -1 }
    ]},
    { "type": "Label", "name": "Text_1", "text": "Hello", "fontSize": 30, "align": "left", "color": [255, 0, 0],
      "size": [200, 40] },
    { "type": "Button", "name": "Button_0", "normal": "img/btn.png", "pressed": "", "disabled": "img/btn.png",
      "title": "Go", "titleSize": 20, "titleColor": [1, 2, 3], "zoomOnPress": true, "touch": false },
    { "type": "TextAtlas", "name": "AtlasLabel_num", "text": "42", "charMap": "img/digits.png",
      "itemWidth": 10, "itemHeight": 16, "startChar": "0" },
    { "type": "LoadingBar", "name": "LoadingBar_percent", "file": "img/bar.png", "percent": 150, "direction": "right" },
    { "type": "Panel", "name": "Panel_bg", "bgColor": [9, 8, 7], "bgOpacity": 150, "touch": true,
      "size": [720, 1280], "clip": true },
    { "type": "ScrollView", "name": "ScrollView_m", "size": [300, 400], "inner": [300, 1000],
      "direction": "horizontal", "children": [
        { "type": "Button", "name": "Button_3", "normal": "img/btn.png", "y": 900 }
    ]},
    { "type": "SceneFile", "name": "ProjectNode_open", "file": "sub/Node_child.csb", "x": 5, "y": 6 }
  ]},
  "timeline": { "duration": 60, "tracks": [
    { "node": "Sprite_Num", "prop": "x", "keys": [[0, 0], [30, 300], [60, 600]] },
    { "node": "Sprite_Num", "prop": "opacity", "keys": [[10, 0], [20, 255]] },
    { "node": "Rect_bg", "prop": "visible", "keys": [[0, 0], [5, 1], [50, 0]] },
    { "prop": "rotation", "keys": [[0, 0], [60, 60]] },
    { "node": "No_such_node", "prop": "y", "keys": [[0, 1]] }
  ]}
})";

// The root sets scale and opacity, which the outer file's ProjectNode_open leaves out, and a name,
// which the outer file also sets. That split lets the nesting test tell inherited keys from
// overridden ones.
const char* kChild = R"({
  "version": 1,
  "root": { "name": "child_root", "scale": 0.5, "opacity": 200, "children": [
    { "type": "Sprite", "name": "Sprite_glow", "file": "img/tile.png" }
  ]},
  "timeline": { "duration": 10, "tracks": [ { "node": "Sprite_glow", "prop": "scaleY", "keys": [[0, 1], [10, 2]] } ] }
})";

// The image sizes are part of the expectations: nodes without a "size" key take theirs from the
// image, and the digit strip is 100 pixels wide, ten cells of 10.
class SceneFileTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        dir.write("img/tile.png", rgbaPng(8, 6));
        dir.write("img/btn.png", rgbaPng(40, 20));
        dir.write("img/digits.png", rgbaPng(100, 16));
        dir.write("img/bar.png", rgbaPng(50, 10));
        dir.write("Scene_All.csb", kAll);
        dir.write("sub/Node_child.csb", kChild);
    }
    // Looks a node up by name anywhere below root and casts it. The gtest ASSERT macros need a
    // void function, so a missing node or a wrong type is recorded with EXPECT and null is
    // returned.
    template <class T>
    T* find(Node* root, const char* name) {
        Node* n = root->findByName(name);
        EXPECT_TRUE(n) << name;
        auto* t = dynamic_cast<T*>(n);
        EXPECT_TRUE(t) << name << " is a " << (n ? n->className() : "null");
        return t;
    }
};

// Each call advances one frame at 60 frames a second, so the count passed in equals the number of
// frames played.
void step(ActionTimeline* tl, int frames) {
    for (int i = 0; i < frames; ++i) tl->step(1.0f / 60);
}

}  // namespace

TEST_F(SceneFileTest, BuildsEveryNodeTypeWithItsKeys) {
    LogCapture logs;
    RefPtr<Node> root = SceneFile::createNode("Scene_All.csb");
    // A bad timeline also makes createNode fall back to an empty node, so this silence covers the
    // tracks of the file as well as its nodes.
    EXPECT_TRUE(logs.lines.empty()) << logs.all();
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getContentSize(), Size(720, 1280));
    // A plain node is anchored at its corner, while the sprite and the button below default to
    // their centre.
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0, 0));

    auto* s = find<Sprite>(root, "Sprite_Num");
    EXPECT_EQ(s->getPosition(), Vec2(100, 200));
    EXPECT_EQ(s->getScaleX(), 2);
    EXPECT_EQ(s->getScaleY(), 3);
    EXPECT_EQ(s->getRotation(), 90);
    EXPECT_EQ(s->getOpacity(), 128);
    EXPECT_EQ(s->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(s->getLocalZOrder(), 2);
    EXPECT_EQ(s->getTag(), 7);
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(s->getContentSize(), Size(8, 6));  // the image's size
    EXPECT_EQ(s->getFile(), "img/tile.png");
    EXPECT_STREQ(s->getParent()->className(), "Layer");

    auto* r = find<ColorRect>(root, "Rect_bg");
    EXPECT_EQ(r->getFillColor(), Color4B(1, 2, 3, 4));
    EXPECT_EQ(r->getContentSize(), Size(50, 60));
    EXPECT_FALSE(r->isVisible());
    // z-order first, then file order.
    EXPECT_EQ(r->getParent()->getChildren().front().get(), r);

    auto* l = find<Label>(root, "Text_1");
    EXPECT_EQ(l->getString(), "Hello");
    EXPECT_EQ(l->style().fontSize, 30);
    EXPECT_EQ(l->style().hAlign, 0);
    EXPECT_EQ(l->style().color, Color3B(255, 0, 0));

    auto* b = find<ui::Button>(root, "Button_0");
    EXPECT_EQ(b->getNormalFile(), "img/btn.png");
    EXPECT_EQ(b->getTitleText(), "Go");
    EXPECT_TRUE(b->isPressedActionEnabled());
    EXPECT_FALSE(b->isTouchEnabled());
    // No size is given in the file, so the button takes that of its normal image, 40 by 20.
    EXPECT_EQ(b->getContentSize(), Size(40, 20));
    EXPECT_EQ(b->getAnchorPoint(), Vec2(0.5f, 0.5f));

    auto* a = find<ui::TextAtlas>(root, "AtlasLabel_num");
    EXPECT_EQ(a->getString(), "42");
    EXPECT_EQ(a->getCharMapFile(), "img/digits.png");
    // Two characters, each 10 wide and 16 high, give 20 by 16; the width follows the text and not
    // the strip image.
    EXPECT_EQ(a->getContentSize(), Size(20, 16));

    auto* bar = find<ui::LoadingBar>(root, "LoadingBar_percent");
    EXPECT_EQ(bar->getPercent(), 100);  // clamped
    EXPECT_EQ(bar->getContentSize(), Size(50, 10));

    auto* p = find<ui::Layout>(root, "Panel_bg");
    // The class is ui::Layout, but it reports the type name used in the scene file.
    EXPECT_STREQ(p->className(), "Panel");
    EXPECT_EQ(p->getBackGroundColor(), Color3B(9, 8, 7));
    EXPECT_EQ(p->getBackGroundColorOpacity(), 150);
    EXPECT_TRUE(p->isTouchEnabled());
    EXPECT_TRUE(p->isClippingEnabled());

    auto* sv = find<ui::ScrollView>(root, "ScrollView_m");
    EXPECT_EQ(sv->getDirection(), ui::ScrollView::Direction::HORIZONTAL);
    EXPECT_EQ(sv->getInnerContainerSize(), Size(300, 1000));
    // The button is found through the scroll view although its parent is the inner container, so
    // lookups by name must reach into that container. The check is an ASSERT because the next line
    // dereferences the result.
    ASSERT_TRUE(sv->getChildByName("Button_3"));
    EXPECT_EQ(sv->getChildByName("Button_3")->getParent(), sv->getInnerContainer());
    // The view is 400 high and its content 1000, so lining up their top edges puts the content's
    // origin at 400 - 1000 = -600.
    EXPECT_EQ(sv->getInnerContainerPosition(), Vec2(0, -600));  // starts at the top
}

TEST_F(SceneFileTest, NestedFileTakesTheNodesOwnKeys) {
    RefPtr<Node> root = SceneFile::createNode("Scene_All.csb");
    Node* nested = root->findByName("ProjectNode_open");
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->getPosition(), Vec2(5, 6));  // from the outer file
    EXPECT_EQ(nested->getScale(), 0.5f);           // the nested root keeps what the outer does not set
    EXPECT_EQ(nested->getOpacity(), 200);
    EXPECT_EQ(root->findByName("child_root"), nullptr);  // renamed
    // Nodes of the nested file become part of the outer tree and can be found from its root.
    EXPECT_TRUE(dynamic_cast<Sprite*>(root->findByName("Sprite_glow")));

    // Its own timeline plays on it.
    auto tl = SceneFile::createTimeline("sub/Node_child.csb");
    EXPECT_EQ(tl->getDuration(), 10);
    // Bound to the nested node and not to the outer root, because the track names are those of the
    // child file.
    tl->startWithTarget(nested);
    // Halfway between the keys [0, 1] and [10, 2], which gives 1.5.
    tl->gotoFrameAndPause(5);
    EXPECT_FLOAT_EQ(nested->findByName("Sprite_glow")->getScaleY(), 1.5f);
}

TEST_F(SceneFileTest, ParsesOnceAndClonesEveryInstance) {
    RefPtr<Node> first = SceneFile::createNode("Scene_All.csb");
    EXPECT_EQ(SceneFile::filesRead(), 2u);  // the file and its nested file
    // With the scenes and one image gone from disk, everything created below has to come from what
    // the first load kept.
    dir.remove("Scene_All.csb");
    dir.remove("sub/Node_child.csb");
    dir.remove("img/tile.png");

    LogCapture logs;
    RefPtr<Node> second = SceneFile::createNode("Scene_All.csb");
    // Asked for by itself, the nested file still has its own root name: the rename done for the
    // outer scene must not reach the kept copy.
    RefPtr<Node> nested = SceneFile::createNode("sub/Node_child.csb");
    auto tl = SceneFile::createTimeline("Scene_All.csb");
    EXPECT_TRUE(logs.lines.empty()) << logs.all();
    EXPECT_EQ(SceneFile::filesRead(), 2u);
    EXPECT_EQ(tl->getDuration(), 60);
    // The track naming a node that does not exist is counted too; it is kept and simply has
    // nothing to move.
    EXPECT_EQ(tl->getTracks().size(), 5u);

    ASSERT_NE(first.get(), second.get());
    auto* s1 = dynamic_cast<Sprite*>(first->findByName("Sprite_Num"));
    auto* s2 = dynamic_cast<Sprite*>(second->findByName("Sprite_Num"));
    ASSERT_TRUE(s1 && s2);
    EXPECT_NE(s1, s2);
    EXPECT_EQ(s1->getTexture(), s2->getTexture());  // shared pixels
    // Moving one clone must leave the other where the file put it, so only the texture is shared
    // and not the node state.
    s1->setPosition(1, 1);
    EXPECT_EQ(s2->getPosition(), Vec2(100, 200));
    EXPECT_EQ(nested->getName(), "child_root");

    // Scroll views keep their shape when copied.
    auto* sv = dynamic_cast<ui::ScrollView*>(second->findByName("ScrollView_m"));
    ASSERT_TRUE(sv);
    // The one direct child is the inner container. A copy that cloned the container next to the
    // one a new scroll view makes for itself would show two here, or would lose the button from
    // the inner one.
    EXPECT_EQ(sv->getChildrenCount(), 1u);
    EXPECT_EQ(sv->getInnerContainer()->getChildrenCount(), 1u);
    EXPECT_EQ(sv->getInnerContainerSize(), Size(300, 1000));
    EXPECT_TRUE(sv->getChildByName("Button_3"));
}

TEST_F(SceneFileTest, TimelineInterpolatesAndHoldsEnds) {
    RefPtr<Node> root = SceneFile::createNode("Scene_All.csb");
    auto tl = SceneFile::createTimeline("Scene_All.csb");
    Node* s = root->findByName("Sprite_Num");
    Node* r = root->findByName("Rect_bg");
    tl->startWithTarget(root);
    // Before its first key and after its last, a track holds the nearest key's value: opacity is 0
    // up to frame 10 and 255 from frame 20. At frame 15 it is halfway, 127.5, rounded to 128.
    // Visibility does not blend but switches on its key frame, so it is still off at 4 and on at
    // 5. Position and rotation run linearly, 10 units and 1 degree a frame.
    struct {
        int frame;
        float x;
        int opacity;
        bool visible;
        float rotation;
    } cases[] = {
        {0, 0, 0, false, 0},       {4, 40, 0, false, 4},      {5, 50, 0, true, 5},
        {15, 150, 128, true, 15},  {45, 450, 255, true, 45},  {50, 500, 255, false, 50},
        {60, 600, 255, false, 60}, {99, 600, 255, false, 60},  // clamped to the last frame
    };
    for (auto& c : cases) {
        tl->gotoFrameAndPause(c.frame);
        EXPECT_FLOAT_EQ(s->getPositionX(), c.x) << c.frame;
        EXPECT_EQ(s->getOpacity(), c.opacity) << c.frame;
        EXPECT_EQ(r->isVisible(), c.visible) << c.frame;
        EXPECT_FLOAT_EQ(root->getRotation(), c.rotation) << c.frame;
        EXPECT_FALSE(tl->isPlaying());
    }
    EXPECT_EQ(s->getPositionY(), 200);  // untouched: no track for it
    // Paused: frames do not advance.
    step(tl, 10);
    // The last case asked for frame 99, so 60 also shows that the stored frame is the clamped one.
    EXPECT_EQ(tl->getCurrentFrame(), 60);
}

// Timelines of one file share their tracks; one that gains a track gets its own copy, and
// long tracks are sampled rather than tabulated.
TEST_F(SceneFileTest, TimelinesShareTracksUntilOneGainsATrack) {
    RefPtr<Node> a = SceneFile::createNode("Scene_All.csb");
    RefPtr<Node> b = SceneFile::createNode("Scene_All.csb");
    auto ta = SceneFile::createTimeline("Scene_All.csb");
    auto tb = SceneFile::createTimeline("Scene_All.csb");
    // An empty node name addresses the target itself, as leaving out "node" does in a file.
    tb->addTrack(ActionTimeline::Track{"", ActionTimeline::Prop::Y, {{0, 7}, {60, 7}}});
    // Far longer than the file's 60 frames. At frame 15 it gives 100 * 15 / 10000 = 0.15.
    tb->addTrack(ActionTimeline::Track{"", ActionTimeline::Prop::SCALE_X, {{0, 0}, {10000, 100}}});
    EXPECT_EQ(ta->getTracks().size(), 5u);
    EXPECT_EQ(tb->getTracks().size(), 7u);
    // A timeline made after the change still has five tracks, so the additions reached neither the
    // sibling nor the kept original.
    EXPECT_EQ(SceneFile::createTimeline("Scene_All.csb")->getTracks().size(), 5u);
    float yBefore = a->getPositionY();
    ta->startWithTarget(a);
    tb->startWithTarget(b);
    ta->gotoFrameAndPause(15);
    tb->gotoFrameAndPause(15);
    // Each timeline moves its own tree even though the two have the file's tracks in common; what
    // a timeline is bound to cannot live in the shared data.
    EXPECT_FLOAT_EQ(a->findByName("Sprite_Num")->getPositionX(), 150);
    EXPECT_FLOAT_EQ(b->findByName("Sprite_Num")->getPositionX(), 150);
    EXPECT_EQ(a->getPositionY(), yBefore);
    EXPECT_EQ(b->getPositionY(), 7);
    EXPECT_FLOAT_EQ(b->getScaleX(), 0.15f);
}

TEST_F(SceneFileTest, PlaysOnceOrLoopsAndCallsTheLastFrame) {
    RefPtr<Node> root = SceneFile::createNode("Scene_All.csb");
    Node* s = root->findByName("Sprite_Num");
    auto tl = SceneFile::createTimeline("Scene_All.csb");
    tl->startWithTarget(root);
    int calls = 0;
    tl->setLastFrameCallFunc([&] { ++calls; });

    tl->gotoFrameAndPlay(0, false);
    // The goto call poses the nodes at once, before any step.
    EXPECT_EQ(s->getPositionX(), 0);
    step(tl, 30);
    EXPECT_EQ(tl->getCurrentFrame(), 30);
    EXPECT_FLOAT_EQ(s->getPositionX(), 300);
    step(tl, 30);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(tl->isPlaying());
    // A run without looping stops on its last frame: further steps neither move it nor call back
    // again.
    step(tl, 30);
    EXPECT_EQ(tl->getCurrentFrame(), 60);
    EXPECT_EQ(calls, 1);

    calls = 0;
    tl->gotoFrameAndPlay(50, true);
    step(tl, 10);  // reaches 60
    EXPECT_EQ(calls, 1);
    // The last frame is shown for a full step before the wrap, so one loop over frames 0 to 60
    // takes 61 steps. The 60 steps that follow therefore end on frame 60 again and bring the
    // second call.
    step(tl, 1);  // wraps to 0
    EXPECT_EQ(tl->getCurrentFrame(), 0);
    EXPECT_EQ(s->getPositionX(), 0);
    step(tl, 60);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(tl->isPlaying());

    // Uneven frame times still give 60 frames a second.
    tl->gotoFrameAndPlay(0, true);
    // Thirty steps of 1/30 second are one second, so two frames pass in each step.
    for (int i = 0; i < 30; ++i) tl->step(1.0f / 30);
    EXPECT_EQ(tl->getCurrentFrame(), 60);

    // A callback that clears itself runs once; the range form loops inside its range.
    calls = 0;
    // The callback is cleared while it is running, so the timeline must cope with its stored
    // function changing during the call.
    tl->setLastFrameCallFunc([&] {
        ++calls;
        tl->clearLastFrameCallFunc();
    });
    // The end of the range counts as the last frame here: the callback fires although frame 60 is
    // not reached. Forty steps are enough to go round the range more than once.
    tl->gotoFrameAndPlay(10, 20, true);
    step(tl, 40);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(tl->hasLastFrameCallFunc());
    EXPECT_GE(tl->getCurrentFrame(), 10);
    EXPECT_LE(tl->getCurrentFrame(), 20);
}

TEST_F(SceneFileTest, TimelineRunsOnTheNodeThroughTheDirector) {
    // The director is a singleton, so state left by another test is dropped first, and the reset
    // at the end releases this test's scene.
    Director::getInstance()->reset();
    RefPtr<Scene> scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    RefPtr<Node> node = SceneFile::createNode("Scene_All.csb");
    scene->addChild(node);
    auto tl = SceneFile::createTimeline("Scene_All.csb");
    node->runAction(tl);
    tl->gotoFrameAndPlay(0, true);
    // An effect that removes itself at its last frame.
    tl->setLastFrameCallFunc([&] { node->removeFromParent(); });
    // Ten frames more than the timeline needs, so the loop also runs on after the removal.
    for (int i = 0; i < 70; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    Director::getInstance()->reset();
}

TEST_F(SceneFileTest, StillPosesFiveFramesApart) {
    // Whole numbers written with a fraction part are still whole.
    dir.write("Poses.csb", R"({"root": {"opacity": 255.0}, "timeline": {"duration": 10.0, "tracks": [
        {"prop": "scaleX", "keys": [[0, 1], [5.0, 2], [10, 3]]}]}})");
    RefPtr<Node> n = SceneFile::createNode("Poses.csb");
    auto tl = SceneFile::createTimeline("Poses.csb");
    tl->startWithTarget(n);
    for (int pose = 0; pose <= 2; ++pose) {
        // Frames 0, 5 and 10 each fall on a key, giving scales of 1, 2 and 3 with no blending.
        tl->gotoFrameAndPause(5 * pose);
        EXPECT_FLOAT_EQ(n->getScaleX(), 1.0f + pose);
    }
}

TEST_F(SceneFileTest, BadFilesGiveAnEmptyNodeAndOneLogLine) {
    // Nests children one level beyond kMaxDepth; the test of the limits builds exactly kMaxDepth
    // levels, which must load.
    std::string deep = R"({"root": )";
    std::string close;
    for (int i = 0; i < SceneFile::kMaxDepth + 1; ++i) {
        deep += R"({"children": [)";
        close += "]}";
    }
    deep += "{}" + close + "}";
    // Most entries break a single rule. The text is a std::string because the binary entry
    // contains zero bytes, which a plain C string would end at; its length is passed explicitly
    // for the same reason. The value 1e300 is valid JSON but too large for a float, and the 100000
    // brackets must be refused without using up the stack.
    struct Case {
        const char* file;
        std::string text;
    } cases[] = {
        {"broken_json.csb", R"({"root": {"name": "x",)"},
        {"trailing.csb", R"({"root": {}} {"root": {}})"},
        {"not_object.csb", R"([1, 2, 3])"},
        {"no_root.csb", R"({"version": 1})"},
        {"newer.csb", R"({"version": 2, "root": {}})"},
        {"unknown_type.csb", R"({"root": {"children": [{"type": "Particle"}]}})"},
        {"x_string.csb", R"({"root": {"children": [{"x": "12"}]}})"},
        {"opacity_range.csb", R"({"root": {"opacity": 300}})"},
        {"opacity_fraction.csb", R"({"root": {"opacity": 127.5}})"},
        {"frame_fraction.csb",
         R"({"root": {}, "timeline": {"tracks": [{"prop": "x", "keys": [[1.5, 1]]}]}})"},
        {"color_short.csb", R"({"root": {"color": [1, 2]}})"},
        {"name_number.csb", R"({"root": {"name": 5}})"},
        {"children_object.csb", R"({"root": {"children": {}}})"},
        {"huge_number.csb", R"({"root": {"x": 1e300}})"},
        {"start_char.csb", R"({"root": {"type": "TextAtlas", "startChar": "01"}})"},
        {"bad_align.csb", R"({"root": {"type": "Label", "align": "middle"}})"},
        {"bad_prop.csb", R"({"root": {}, "timeline": {"tracks": [{"prop": "skew", "keys": []}]}})"},
        {"keys_order.csb",
         R"({"root": {}, "timeline": {"tracks": [{"prop": "x", "keys": [[5, 1], [2, 0]]}]}})"},
        {"too_deep.csb", deep},
        {"deep_json.csb", std::string(100000, '[') + std::string(100000, ']')},
        {"binary.csb", std::string("\x89PNG\0\0\xff", 7)},
    };
    for (const Case& c : cases) {
        dir.write(c.file, c.text);
        // A new capture for each file keeps the line counts separate.
        LogCapture logs;
        RefPtr<Node> n = SceneFile::createNode(c.file);
        ASSERT_TRUE(n) << c.file;
        // Even where the file asks for a Label or TextAtlas root, a failure yields a plain Node,
        // so callers get something they can use and not null.
        EXPECT_STREQ(n->className(), "Node") << c.file;
        EXPECT_EQ(n->getChildrenCount(), 0u) << c.file;
        EXPECT_EQ(logs.lines.size(), 1u) << c.file << "\n" << logs.all();
        EXPECT_EQ(logs.count(c.file), 1) << c.file << "\n" << logs.all();
        // Remembered: no second line, and an empty timeline.
        EXPECT_FALSE(SceneFile::isLoadable(c.file));
        EXPECT_EQ(SceneFile::createTimeline(c.file)->getDuration(), 0);
        // The failure is remembered, so asking again for the node, the timeline or loadability
        // adds no line.
        SceneFile::createNode(c.file);
        EXPECT_EQ(logs.lines.size(), 1u) << c.file << "\n" << logs.all();
    }

    LogCapture logs;
    RefPtr<Node> n = SceneFile::createNode("Scene_Missing.csb");
    EXPECT_EQ(n->getChildrenCount(), 0u);
    SceneFile::createNode("Scene_Missing.csb");
    ASSERT_EQ(logs.lines.size(), 1u) << logs.all();
    EXPECT_NE(logs.lines[0].find("Scene_Missing.csb"), std::string::npos);
}

TEST_F(SceneFileTest, NestingLimitsAndNestedFailures) {
    // Exactly the limit is fine.
    std::string ok = R"({"root": )";
    std::string close;
    for (int i = 0; i < SceneFile::kMaxDepth; ++i) {
        // Each round wraps the leaf in one more children array, which puts it exactly kMaxDepth
        // levels below the root.
        ok += R"({"children": [)";
        close += "]}";
    }
    ok += R"({"name": "leaf"})" + close + "}";
    dir.write("deepest.csb", ok);
    EXPECT_TRUE(SceneFile::isLoadable("deepest.csb"));
    EXPECT_TRUE(SceneFile::createNode("deepest.csb")->findByName("leaf"));

    // A missing nested file empties only its own node.
    dir.write("outer.csb", R"({"root": {"children": [
        {"type": "SceneFile", "file": "gone.csb", "name": "ProjectNode_1", "x": 3},
        {"name": "after"}]}})");
    // A file nesting itself stops at once.
    dir.write("self.csb",
              R"({"root": {"children": [{"type": "SceneFile", "file": "self.csb", "name": "me"}]}})");
    LogCapture logs;
    RefPtr<Node> outer = SceneFile::createNode("outer.csb");
    ASSERT_TRUE(outer->findByName("ProjectNode_1"));
    // The placeholder for the missing file keeps the name and position the outer file gave it, so
    // code that looks it up still works.
    EXPECT_EQ(outer->findByName("ProjectNode_1")->getPositionX(), 3);
    EXPECT_TRUE(outer->findByName("after"));
    EXPECT_EQ(logs.count("gone.csb"), 1) << logs.all();
    // A failed nested file does not make the outer one count as failed.
    EXPECT_TRUE(SceneFile::isLoadable("outer.csb"));

    RefPtr<Node> self = SceneFile::createNode("self.csb");
    ASSERT_TRUE(self->findByName("me"));
    // The node that would have held the repeated file is created but stays empty.
    EXPECT_EQ(self->findByName("me")->getChildrenCount(), 0u);
    EXPECT_EQ(logs.count("self.csb"), 1) << logs.all();
    // One line for the missing file and one for the file nesting itself, with nothing repeated.
    EXPECT_EQ(logs.lines.size(), 2u) << logs.all();
}

TEST_F(SceneFileTest, FromStringIsNotCached) {
    LogCapture logs;
    // The second argument is only a label for the text; the bad string below shows it turning up
    // in the log line.
    RefPtr<Node> n = SceneFile::createNodeFromString(R"({"root": {"name": "a", "x": 2}})", "inline.csb");
    EXPECT_EQ(n->getName(), "a");
    EXPECT_EQ(SceneFile::createNodeFromString("{", "bad_inline.csb")->getChildrenCount(), 0u);
    EXPECT_EQ(logs.count("bad_inline.csb"), 1);
    EXPECT_EQ(SceneFile::createTimelineFromString(R"({"root": {}, "timeline": {"duration": 7}})", "t")
                  ->getDuration(),
              7);
    EXPECT_FALSE(SceneFile::isLoadable("inline.csb"));  // never a file
}

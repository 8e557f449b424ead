#include "engine/ui/Widget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/scene/Director.h"
#include "tests/engine/TestScene.h"
#include "tests/engine/assets/AssetFixture.h"

using namespace eng;
using namespace asstest;
using Type = ui::Widget::TouchEventType;

namespace {

// One recorded drawing call. A null tex marks a plain rectangle, which also has an empty src.
struct Draw {
    const Texture2D* tex;
    Rect src;
    Affine world;
    Size size;
    Color4B color;
};

class RecordingRenderer : public Renderer {
public:
    void beginFrame(const Size&, float, float) override {}
    void drawTexture(const Texture2D* tex, const Rect& src, const Affine& world, const Size& size,
                     Color4B tint) override {
        draws.push_back({tex, src, world, size, tint});
    }
    void drawRect(const Affine& world, const Size& size, Color4B color) override {
        draws.push_back({nullptr, Rect(), world, size, color});
    }
    void drawText(const std::string& text, const TextStyle& style, const Affine&, const Size&,
                  uint8_t) override {
        texts.push_back(text);
        textColors.push_back(style.color);
    }
    void endFrame() override {}
    std::vector<Draw> draws;
    std::vector<std::string> texts;
    std::vector<Color3B> textColors;
};

// The file search and the texture cache are singletons that outlive a test, so they are reset both
// before and after it.
class WidgetTest : public engtest::EngineTest {
protected:
    void SetUp() override {
        FileUtils::getInstance().reset();
        FileUtils::getInstance().setSearchPaths({dir.path()});
        // Pictures are cached by name. One left over from an earlier test would be served in place
        // of the file written below.
        TextureCache::getInstance().removeAllTextures();
        dir.write("btn.png", rgbaPng(40, 20));
        dir.write("btn_down.png", rgbaPng(40, 20));
        dir.write("btn_off.png", rgbaPng(40, 20));
        engtest::EngineTest::SetUp();
    }
    void TearDown() override {
        // Runs in the reverse order of SetUp: the scene with its widgets goes first, then the
        // textures they used, then the search path.
        engtest::EngineTest::TearDown();
        TextureCache::getInstance().removeAllTextures();
        FileUtils::getInstance().reset();
    }
    // A 40 × 20 button centred on (x, y), recording its events.
    RefPtr<ui::Button> button(Node* parent, float x, float y, std::vector<Type>* events) {
        auto b = ui::Button::create("btn.png", "btn_down.png", "btn_off.png");
        b->setPosition(x, y);
        // The listener holds a bare pointer, so the vector has to outlive the last touch the
        // button can receive.
        b->addTouchEventListener([events](Ref*, Type t) { events->push_back(t); });
        parent->addChild(b);
        return b;
    }
    // Uses the same touch id 1 throughout, so a run of calls reads as one finger going down,
    // moving and lifting.
    void touch(TouchPhase phase, float x, float y) {
        Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, 1, Vec2(x, y));
    }
    // Sends no move in between. The two points may differ, which lets a test release somewhere
    // other than where it pressed.
    void tap(float x, float y, float upX, float upY) {
        touch(TouchPhase::BEGAN, x, y);
        touch(TouchPhase::ENDED, upX, upY);
    }
    TempDir dir;
};

}  // namespace

TEST_F(WidgetTest, ButtonEndsOnlyWhenReleasedInside) {
    std::vector<Type> ev;
    auto b = button(scene, 100, 100, &ev);
    Ref* sender = nullptr;
    // Takes the place of the listener set by button(). If both stayed, a tap would record four
    // events and the first comparison below would fail.
    b->addTouchEventListener([&](Ref* s, Type t) {
        sender = s;
        ev.push_back(t);
    });

    // The 40 × 20 button covers 80 to 120 across and 90 to 110 up, so (119, 109) is one unit
    // inside its corner.
    tap(100, 100, 119, 109);
    EXPECT_EQ(ev, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
    EXPECT_EQ(sender, b.get());

    ev.clear();
    touch(TouchPhase::BEGAN, 81, 91);
    EXPECT_TRUE(b->isHighlighted());
    touch(TouchPhase::MOVED, 200, 200);
    EXPECT_FALSE(b->isHighlighted());
    touch(TouchPhase::MOVED, 100, 100);
    EXPECT_TRUE(b->isHighlighted());
    // Released outside, the press ends as CANCELED. The move to (200, 200) was still reported as
    // MOVED, so leaving the button takes away the highlight but does not end the press.
    touch(TouchPhase::ENDED, 200, 100);
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_EQ(ev, (std::vector<Type>{Type::BEGAN, Type::MOVED, Type::MOVED, Type::CANCELED}));

    ev.clear();
    tap(121, 100, 100, 100);  // began outside: the button never sees it
    touch(TouchPhase::BEGAN, 100, 100);
    touch(TouchPhase::CANCELLED, 100, 100);
    EXPECT_EQ(ev, (std::vector<Type>{Type::BEGAN, Type::CANCELED}));

    // Dimmed buttons still take touches; only the look changes.
    ev.clear();
    b->setBright(false);
    tap(100, 100, 100, 100);
    EXPECT_EQ(ev.size(), 2u);
}

// Every case builds a fresh button at (300, 300), spoils one condition once the button is in the
// scene, and taps its middle. No event may arrive, not even CANCELED.
TEST_F(WidgetTest, ButtonsThatMustNotReact) {
    struct Case {
        const char* what;
        std::function<void(ui::Button*, Node* holder)> setup;
    } cases[] = {
        {"touch disabled", [](ui::Button* b, Node*) { b->setTouchEnabled(false); }},
        {"disabled", [](ui::Button* b, Node*) { b->setEnabled(false); }},
        {"hidden", [](ui::Button* b, Node*) { b->setVisible(false); }},
        {"parent hidden", [](ui::Button*, Node* h) { h->setVisible(false); }},
        {"not in the running scene", [](ui::Button*, Node* h) { h->removeFromParent(); }},
        {"under a dialog",
         [this](ui::Button*, Node*) {
             // A screen on top claims and swallows every touch, even outside its panel.
             auto dialog = Layer::create();
             auto l = EventListenerTouchOneByOne::create();
             l->onTouchBegan = [](Touch*, Event*) { return true; };
             l->setSwallowTouches(true);
             // The listener is tied to the dialog before the dialog has a parent. Its priority
             // comes from the dialog's place in the scene, which the order 999 below puts above
             // the button's holder.
             Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, dialog);
             scene->addChild(dialog, 999);
         }},
        {"under a full-screen touch panel",
         [this](ui::Button*, Node*) {
             // Unlike the dialog, the panel gets no listener from the test. Having touch enabled,
             // covering the point and lying above the holder must be enough to keep the tap from
             // the button.
             auto p = ui::Layout::create();
             p->setContentSize(Size(720, 1280));
             p->setTouchEnabled(true);
             scene->addChild(p, 10);
         }},
        {"above, then disabled on the way",
         [](ui::Button* b, Node*) {
             // The last call decides. A registration left behind by the middle call would let the
             // tap through.
             b->setTouchEnabled(false);
             b->setTouchEnabled(true);
             b->setTouchEnabled(false);
         }},
    };
    for (auto& c : cases) {
        std::vector<Type> ev;
        auto holder = Node::create();
        scene->addChild(holder);
        auto b = button(holder, 300, 300, &ev);
        c.setup(b, holder);
        tap(300, 300, 300, 300);
        EXPECT_TRUE(ev.empty()) << c.what;
        EXPECT_FALSE(b->isHighlighted()) << c.what;
        // Removes the dialog or the panel as well, which would otherwise swallow the taps of the
        // cases after it.
        scene->removeAllChildren();
    }
    // Once back in a running scene, a button works again.
    std::vector<Type> ev;
    auto holder = Node::create();
    // The button joins a holder that is still outside the scene, so touch has to start working
    // when an ancestor enters, not just when the button itself is added.
    auto b = button(holder, 300, 300, &ev);
    scene->addChild(holder);
    tap(300, 300, 300, 300);
    EXPECT_EQ(ev.size(), 2u);
}

TEST_F(WidgetTest, TopButtonSwallowsUnlessToldNot) {
    std::vector<Type> below, above;
    // The lower button covers 80 to 120 and the upper one 90 to 130, so x = 105 hits both. A full
    // tap gives two events, BEGAN and ENDED, so the second tap takes the upper count from 2 to 4
    // and the lower one from 0 to 2.
    button(scene, 100, 100, &below);
    auto top = button(scene, 110, 100, &above);
    tap(105, 100, 105, 100);
    EXPECT_EQ(above.size(), 2u);
    EXPECT_TRUE(below.empty());
    top->setSwallowTouches(false);
    tap(105, 100, 105, 100);
    EXPECT_EQ(above.size(), 4u);
    EXPECT_EQ(below.size(), 2u);
}

TEST_F(WidgetTest, ButtonMayRemoveItselfAndZoomsWhilePressed) {
    std::vector<Type> ev;
    auto b = button(scene, 100, 100, &ev);
    b->setScale(2);
    b->setPressedActionEnabled(true);
    touch(TouchPhase::BEGAN, 100, 100);
    // The zoom multiplies the scale already set, 2 × 1.1 = 2.2, and the release brings back 2, not
    // 1.
    EXPECT_FLOAT_EQ(b->getScaleX(), 2.2f);
    touch(TouchPhase::ENDED, 100, 100);
    EXPECT_FLOAT_EQ(b->getScaleX(), 2.0f);

    size_t listeners = Director::getInstance()->getEventDispatcher()->listenerCount();
    // The callback is stored in the button, so capturing a RefPtr there would make the button keep
    // itself alive. With the bare pointer, removeFromParent() gives up the last counted reference
    // while the button's own callback is running.
    ui::Button* raw = b.get();
    b->addTouchEventListener([raw](Ref*, Type t) {
        if (t == Type::ENDED) raw->removeFromParent();
    });
    b.reset();  // the scene holds the only reference
    tap(100, 100, 100, 100);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // The count was taken with the button registered, so exactly its own listener must be gone.
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->listenerCount(), listeners - 1);
}

TEST_F(WidgetTest, ButtonDrawsTheImageOfItsState) {
    auto b = ui::Button::create("btn.png", "btn_down.png", "");
    b->setTitleText("Play");
    b->setTitleColor(Color3B(1, 2, 3));
    scene->addChild(b);
    auto& tc = TextureCache::getInstance();
    // Draws the button alone, with an identity transform and full opacity, into a fresh recorder,
    // so index 0 is always the picture of the current state.
    auto drawOnce = [&] {
        RecordingRenderer r;
        b->draw(r, Affine(), 255);
        return r;
    };
    RecordingRenderer r = drawOnce();
    ASSERT_EQ(r.draws.size(), 1u);
    EXPECT_EQ(r.draws[0].tex, tc.getTextureForKey("btn.png"));
    EXPECT_EQ(r.draws[0].size, Size(40, 20));
    EXPECT_EQ(r.texts, std::vector<std::string>{"Play"});
    EXPECT_EQ(r.textColors[0], Color3B(1, 2, 3));

    b->setPosition(50, 50);
    touch(TouchPhase::BEGAN, 50, 50);
    EXPECT_EQ(drawOnce().draws[0].tex, tc.getTextureForKey("btn_down.png"));
    touch(TouchPhase::ENDED, 50, 50);

    // Not bright, no disabled image: the normal one, darker.
    b->setBright(false);
    Draw d = drawOnce().draws[0];
    EXPECT_EQ(d.tex, tc.getTextureForKey("btn.png"));
    EXPECT_LT(d.color.r, 255);
    // The button is still not bright, but now has a disabled picture, which is used in place of
    // the darkened normal one.
    b->loadTextures("btn.png", "", "btn_off.png");
    EXPECT_EQ(drawOnce().draws[0].tex, tc.getTextureForKey("btn_off.png"));

    // No images at all: only the title.
    auto bare = ui::Button::create();
    bare->setTitleText("x");
    RecordingRenderer r2;
    bare->draw(r2, Affine(), 255);
    EXPECT_TRUE(r2.draws.empty());
    EXPECT_EQ(r2.texts.size(), 1u);
}

TEST_F(WidgetTest, LoadingBarClampsAndDrawsItsShare) {
    dir.write("bar.png", rgbaPng(50, 10));
    auto bar = ui::LoadingBar::create("bar.png", 40);
    EXPECT_EQ(bar->getContentSize(), Size(50, 10));
    struct {
        float in, out;
    } cases[] = {{-5, 0}, {0, 0}, {42.5f, 42.5f}, {100, 100}, {250, 100}, {NAN, 0}, {INFINITY, 100}};
    // NAN compares false with everything, so a clamp made of two plain comparisons could let it
    // through; it has to read back as 0.
    for (auto& c : cases) {
        bar->setPercent(c.in);
        EXPECT_EQ(bar->getPercent(), c.out) << c.in;
    }

    bar->setPercent(40);
    RecordingRenderer r;
    bar->draw(r, Affine(), 255);
    ASSERT_EQ(r.draws.size(), 1u);
    // 40 % of the 50 wide picture is 20. Source and target are both cut to 20, so the bar is
    // cropped and not squeezed.
    EXPECT_FLOAT_EQ(r.draws[0].src.size.width, 20);
    EXPECT_FLOAT_EQ(r.draws[0].src.origin.x, 0);
    EXPECT_FLOAT_EQ(r.draws[0].size.width, 20);

    bar->setDirection(ui::LoadingBar::Direction::RIGHT);
    RecordingRenderer rr;
    bar->draw(rr, Affine(), 255);
    // Filling from the right shows the last 20 of 50, so the source and the place on screen both
    // start at 50 - 20 = 30.
    EXPECT_FLOAT_EQ(rr.draws[0].src.origin.x, 30);
    EXPECT_FLOAT_EQ(rr.draws[0].world.tx, 30);

    bar->setPercent(0);
    RecordingRenderer none;
    bar->draw(none, Affine(), 255);
    EXPECT_TRUE(none.draws.empty());
}

TEST_F(WidgetTest, TextAtlasDrawsOneCellPerCharacter) {
    dir.write("digits.png", rgbaPng(50, 32));  // 5 × 2 cells of 10 × 16: "0".."9"
    auto a = ui::TextAtlas::create("42/9", "digits.png", 10, 16, "0");
    EXPECT_EQ(a->getContentSize(), Size(40, 16));
    RecordingRenderer r;
    a->draw(r, Affine(), 255);
    ASSERT_EQ(r.draws.size(), 3u);  // '/' is before '0': no cell
    // A cell is the character's distance from the start character, counted along rows of 50 / 10 =
    // 5. '4' gives column 4, x = 40. '9' gives 9 % 5 = 4 and 9 / 5 = 1, so (40, 16).
    EXPECT_EQ(r.draws[0].src.origin, Vec2(40, 0));
    EXPECT_EQ(r.draws[1].src.origin, Vec2(20, 0));
    EXPECT_EQ(r.draws[2].src.origin, Vec2(40, 16));  // '9': second row
    // The skipped '/' still takes up its width: '9' is the fourth character and stands at 3 × 10 =
    // 30. The content width of 40 counts it too.
    EXPECT_EQ(r.draws[2].world.tx, 30);
    EXPECT_EQ(r.draws[0].size, Size(10, 16));
    a->setString("7");
    EXPECT_EQ(a->getContentSize(), Size(10, 16));
    EXPECT_EQ(a->getString(), "7");
    // A missing map draws nothing.
    auto none = ui::TextAtlas::create("1", "no_map.png", 10, 16, "0");
    RecordingRenderer rn;
    none->draw(rn, Affine(), 255);
    EXPECT_TRUE(rn.draws.empty());
}

TEST_F(WidgetTest, ATextAtlasPastItsWidthLimitDrawsSmallerCellsInsideIt) {
    dir.write("digits.png", rgbaPng(50, 32));
    auto a = ui::TextAtlas::create("12345678", "digits.png", 10, 16, "0");
    a->setMaxWidth(40);
    EXPECT_EQ(a->getContentSize(), Size(40, 16));
    EXPECT_EQ(a->capacity(0.5f), 8u);
    EXPECT_EQ(a->capacity(1.0f), 4u);
    RecordingRenderer r;
    a->draw(r, Affine(), 255);
    ASSERT_EQ(r.draws.size(), 8u);
    // Half size, centred on the line, every cell inside the 40 x 16 box.
    EXPECT_EQ(r.draws[0].size, Size(5, 8));
    EXPECT_FLOAT_EQ(r.draws[0].world.ty, 4);
    EXPECT_FLOAT_EQ(r.draws[7].world.tx + r.draws[7].size.width, 40);
    // A text within the limit keeps its size; no limit, no shrinking.
    a->setString("12");
    EXPECT_EQ(a->getContentSize(), Size(20, 16));
    a->setString("12345678");
    a->setMaxWidth(0);
    EXPECT_EQ(a->getContentSize(), Size(80, 16));
    EXPECT_EQ(a->capacity(0.5f), std::string::npos);
}

TEST_F(WidgetTest, PanelDrawsItsBackgroundWithOpacity) {
    auto p = ui::Layout::create();
    p->setContentSize(Size(720, 1280));
    RecordingRenderer none;
    p->draw(none, Affine(), 255);
    EXPECT_TRUE(none.draws.empty());  // no background by default
    p->setBackGroundColorType(true);
    p->setBackGroundColor(Color3B(10, 20, 30));
    p->setBackGroundColorOpacity(128);
    RecordingRenderer r;
    p->draw(r, Affine(), 128);
    ASSERT_EQ(r.draws.size(), 1u);
    EXPECT_EQ(r.draws[0].size, Size(720, 1280));
    // The panel's own opacity and the one passed to draw() multiply: 128 × 128 / 255 is about 64.
    EXPECT_EQ(r.draws[0].color, Color4B(10, 20, 30, 64));
}

TEST_F(WidgetTest, ScrollViewKeepsTheContentOverTheView) {
    auto sv = ui::ScrollView::create();
    sv->setContentSize(Size(300, 400));
    sv->setInnerContainerSize(Size(500, 1000));
    EXPECT_EQ(sv->getInnerContainerPosition(), Vec2(0, -600));  // top first
    struct {
        Vec2 in, out;
    } cases[] = {
        {{0, 0}, {0, 0}},       {{0, 50}, {0, 0}},          {{0, -600}, {0, -600}},
        {{0, -700}, {0, -600}}, {{-250, -10}, {-200, -10}}, {{30, -300}, {0, -300}},
    };
    for (auto& c : cases) {
        sv->setInnerContainerPosition(c.in);
        EXPECT_EQ(sv->getInnerContainerPosition(), c.out) << c.in.x << "," << c.in.y;
    }
    sv->scrollToBottom();
    EXPECT_EQ(sv->getInnerContainerPosition().y, 0);
    sv->scrollToTop();
    EXPECT_EQ(sv->getInnerContainerPosition().y, -600);

    // Content smaller than the view is stretched to it and cannot move.
    sv->setInnerContainerSize(Size(100, 100));
    EXPECT_EQ(sv->getInnerContainerSize(), Size(300, 400));
    sv->setInnerContainerPosition(Vec2(-50, -50));
    EXPECT_EQ(sv->getInnerContainerPosition(), Vec2(0, 0));
    // Growing the view keeps the rule.
    sv->setInnerContainerSize(Size(300, 1000));
    sv->setContentSize(Size(300, 1200));
    EXPECT_EQ(sv->getInnerContainerSize(), Size(300, 1200));
    EXPECT_EQ(sv->getInnerContainerPosition(), Vec2(0, 0));
}

TEST_F(WidgetTest, ScrollViewDragsAndTakesOverPressesThatMove) {
    auto sv = ui::ScrollView::create();
    sv->setContentSize(Size(300, 400));
    sv->setPosition(100, 100);  // view covers (100..400, 100..500)
    sv->setInnerContainerSize(Size(300, 1000));
    scene->addChild(sv);
    std::vector<Type> ev;
    auto b = button(sv, 150, 900, &ev);  // in the inner container; shown at (250, 400)
    ASSERT_EQ(b->getParent(), sv->getInnerContainer());
    auto far = ui::Button::create("btn.png");
    far->setPosition(150, 100);  // shown at (250, -400): scrolled out of the view
    std::vector<Type> farEv;
    far->addTouchEventListener([&](Ref*, Type t) { farEv.push_back(t); });
    sv->addChild(far);

    // A tap with a little jitter presses the button.
    touch(TouchPhase::BEGAN, 250, 400);
    touch(TouchPhase::MOVED, 253, 396);
    touch(TouchPhase::ENDED, 253, 396);
    EXPECT_EQ(ev, (std::vector<Type>{Type::BEGAN, Type::MOVED, Type::ENDED}));
    EXPECT_EQ(sv->getInnerContainerPosition().y, -600);

    // Content outside the view cannot be hit.
    tap(250, -400, 250, -400);
    EXPECT_TRUE(farEv.empty());

    // A drag that starts on the button scrolls and cancels the press.
    ev.clear();
    touch(TouchPhase::BEGAN, 250, 400);
    touch(TouchPhase::MOVED, 250, 420);
    touch(TouchPhase::MOVED, 250, 500);
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_FLOAT_EQ(sv->getInnerContainerPosition().y, -500);  // followed the finger up 100
    touch(TouchPhase::ENDED, 250, 500);                        // over the button again, but no press
    EXPECT_EQ(ev.back(), Type::CANCELED);
    EXPECT_EQ(std::count(ev.begin(), ev.end(), Type::ENDED), 0);

    // Dragging the background: vertical only, clamped.
    touch(TouchPhase::BEGAN, 120, 120);
    touch(TouchPhase::MOVED, 180, 320);
    EXPECT_EQ(sv->getInnerContainerPosition(), Vec2(0, -300));
    touch(TouchPhase::MOVED, 180, 5000);
    EXPECT_EQ(sv->getInnerContainerPosition(), Vec2(0, 0));
    touch(TouchPhase::ENDED, 180, 5000);

    sv->removeChild(b);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(sv->getInnerContainer()->getChildrenCount(), 1u);
}

// Clipping layouts and scroll views in real frames: content past the box is not drawn.
#include <gtest/gtest.h>

#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "platform/headless/NullRenderer.h"
#include "tests/platform/sdl/SdlTestWindow.h"

using eng::Color4B;
using eng::RefPtr;
using eng::Size;
using eng::Vec2;
using sdltest::near;

namespace {

const Color4B kBlack(0, 0, 0, 255), kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);

RefPtr<eng::ui::Layout> panel(float x, float y, float w, float h, bool clip = true) {
    auto p = eng::ui::Layout::create();
    p->setAnchorPoint(Vec2(0, 0));
    p->setPosition(x, y);
    p->setContentSize(Size(w, h));
    p->setClippingEnabled(clip);
    return p;
}

// A sprite of one colour covering (x, y)-(x + w, y + h) in its parent.
RefPtr<eng::Sprite> block(eng::Texture2D* tex, float x, float y, float w, float h) {
    auto s = eng::Sprite::createWithTexture(tex);
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(x, y);
    s->setScale(w / tex->getPixelsWide(), h / tex->getPixelsHigh());
    return s;
}

class SdlClipTest : public sdltest::SdlTest {};

TEST_F(SdlClipTest, ClippingPanelDrawsItsContentOnlyInsideItsBox) {
    open(720, 1280);  // one pixel per design unit
    auto red = solid(4, 4, kRed);
    // Box (100,100)-(300,300); the child sprite reaches from (0,0) to (400,400).
    auto clipped = panel(100, 100, 200, 200);
    clipped->addChild(block(red.get(), -100, -100, 400, 400).get());
    scene->addChild(clipped.get());
    // The same without clipping, and a sibling after the clipped panel (the clip is restored).
    auto open = panel(400, 100, 200, 200, false);
    open->addChild(block(red.get(), -50, -50, 300, 300).get());
    scene->addChild(open.get());
    scene->addChild(block(solid(2, 2, kBlue).get(), 0, 1000, 720, 100).get());

    sdltest::Frame f = frame();
    EXPECT_TRUE(near(at(f, 200, 200), kRed));
    EXPECT_TRUE(near(at(f, 101, 101), kRed));
    EXPECT_TRUE(near(at(f, 299, 299), kRed));
    for (Vec2 out :
         {Vec2(99, 200), Vec2(301, 200), Vec2(200, 98), Vec2(200, 301), Vec2(50, 50), Vec2(320, 320)})
        EXPECT_TRUE(near(at(f, out.x, out.y), kBlack))
            << "drawn outside the clip at " << out.x << "," << out.y;
    EXPECT_TRUE(near(at(f, 380, 200), kRed)) << "an unclipped panel's content spills over";
    EXPECT_TRUE(near(at(f, 10, 1050), kBlue)) << "the clip leaked past its panel";
    EXPECT_TRUE(near(at(f, 710, 1050), kBlue));

    // Turned off: the same panel now spills.
    clipped->setClippingEnabled(false);
    f = frame();
    EXPECT_TRUE(near(at(f, 50, 50), kRed));
}

TEST_F(SdlClipTest, NestedClipsIntersectAndRotatedClipsUseTheirBoundingBox) {
    open(720, 1280);
    auto green = solid(4, 4, kGreen);
    // Outer (100,100)-(300,300), inner (250,250)-(450,450): only (250,250)-(300,300) shows.
    auto outer = panel(100, 100, 200, 200);
    auto inner = panel(150, 150, 200, 200);
    inner->addChild(block(green.get(), -300, -300, 800, 800).get());
    outer->addChild(inner.get());
    scene->addChild(outer.get());
    // Inside the outer clip but outside the inner one: clipped by the outer only.
    outer->addChild(block(solid(2, 2, kRed).get(), -50, 0, 100, 50).get());

    // A 100x100 clip turned 45 degrees around (500,800): its bounding box is about 141 wide.
    auto turned = panel(500, 800, 100, 100);
    turned->setAnchorPoint(Vec2(0.5f, 0.5f));
    turned->setRotation(45);
    turned->addChild(block(green.get(), -200, -200, 500, 500).get());
    scene->addChild(turned.get());

    sdltest::Frame f = frame();
    EXPECT_TRUE(near(at(f, 275, 275), kGreen));
    for (Vec2 out : {Vec2(240, 275), Vec2(275, 240), Vec2(310, 275), Vec2(275, 310), Vec2(400, 400)})
        EXPECT_TRUE(near(at(f, out.x, out.y), kBlack))
            << "outside the intersection at " << out.x << "," << out.y;
    EXPECT_TRUE(near(at(f, 120, 120), kRed));
    EXPECT_TRUE(near(at(f, 90, 120), kBlack)) << "the outer clip holds for its other children";

    EXPECT_TRUE(near(at(f, 500, 800), kGreen));
    EXPECT_TRUE(near(at(f, 435, 865), kGreen)) << "a corner of the bounding box";
    EXPECT_TRUE(near(at(f, 425, 800), kBlack)) << "past the bounding box";
    EXPECT_TRUE(near(at(f, 500, 875), kBlack));
}

TEST_F(SdlClipTest, ScrolledContentOutsideTheViewIsHidden) {
    open(720, 1280);
    auto view = eng::ui::ScrollView::create();
    view->setAnchorPoint(Vec2(0, 0));
    view->setPosition(200, 400);
    view->setContentSize(Size(300, 300));
    view->setInnerContainerSize(Size(300, 900));
    // Three 300-unit bands; the view starts at the top band (blue).
    view->addChild(block(solid(2, 2, kRed).get(), 0, 0, 300, 300).get());
    view->addChild(block(solid(2, 2, kGreen).get(), 0, 300, 300, 300).get());
    view->addChild(block(solid(2, 2, kBlue).get(), 0, 600, 300, 300).get());
    view->scrollToTop();
    scene->addChild(view.get());

    sdltest::Frame f = frame();
    EXPECT_TRUE(near(at(f, 350, 550), kBlue));
    EXPECT_TRUE(near(at(f, 350, 390), kBlack)) << "the green band shows below the view";
    EXPECT_TRUE(near(at(f, 350, 120), kBlack));
    view->scrollToBottom();
    f = frame();
    EXPECT_TRUE(near(at(f, 350, 550), kRed));
    EXPECT_TRUE(near(at(f, 350, 710), kBlack)) << "the green band shows above the view";
}

TEST_F(SdlClipTest, EmptyAndUnbalancedClipsAreHarmless) {
    open(720, 1280);
    auto& r = win->renderer();
    auto red = solid(2, 2, kRed);
    eng::Affine at100;
    at100.tx = 100;
    at100.ty = 100;
    r.beginFrame(Size(720, 1280), 1, 1);
    r.popClip();  // nothing to pop
    r.pushClip(at100, Size(0, 50));
    r.drawRect(eng::Affine(), Size(720, 1280), kGreen);
    r.drawTexture(red.get(), eng::Rect(), eng::Affine(), Size(720, 1280), Color4B(255, 255, 255, 255));
    r.drawText("hidden", eng::TextStyle(), eng::Affine(), Size(720, 1280), 255);
    r.popClip();
    r.pushClip(at100, Size(50, 50));
    r.pushClip(at100, Size(1e30f, -1e30f));
    r.drawRect(eng::Affine(), Size(720, 1280), kGreen);
    r.popClip();
    r.drawRect(eng::Affine(), Size(720, 1280), kBlue);
    r.endFrame();  // one clip still open: the frame ends anyway
    sdltest::Frame f;
    ASSERT_TRUE(r.readPixels(&f.rgba, &f.w, &f.h));
    EXPECT_TRUE(near(at(f, 125, 125), kBlue));
    EXPECT_TRUE(near(at(f, 200, 125), kBlack));
    EXPECT_TRUE(near(at(f, 125, 90), kBlack));

    // The next frame starts unclipped.
    r.beginFrame(Size(720, 1280), 1, 1);
    r.drawRect(eng::Affine(), Size(720, 1280), kGreen);
    r.endFrame();
    ASSERT_TRUE(r.readPixels(&f.rgba, &f.w, &f.h));
    EXPECT_TRUE(near(f.at(0, 0), kGreen));
    EXPECT_TRUE(near(f.at(719, 1279), kGreen));
}

// Clipping changes pixels only: a backend without pixels is asked to draw the same.
TEST(NullRendererClip, ClippingLayoutsDrawTheSameCalls) {
    auto* d = eng::Director::getInstance();
    d->reset();
    eng::NullRenderer null;
    d->setRenderer(&null);
    auto scene = eng::Scene::create();
    auto p = panel(100, 100, 50, 50);
    p->setBackGroundColorType(true);
    p->setBackGroundColorOpacity(255);
    p->addChild(eng::ColorRect::create(kRed, Size(500, 500)).get());
    p->addChild(eng::Label::create("far away", 20).get());
    scene->addChild(p.get());
    d->runWithScene(scene.get());
    d->mainLoop(1.0f / 60);
    int clipped = null.lastDrawCalls();
    p->setClippingEnabled(false);
    d->mainLoop(1.0f / 60);
    EXPECT_EQ(clipped, 3);
    EXPECT_EQ(null.lastDrawCalls(), clipped);
    d->reset();
}

}  // namespace

// The software renderer keeps textures drawn at a steady scale as pre-scaled copies:
// same pixels as scaling every frame, bounded, and gone with their texture.
#include <gtest/gtest.h>

#include "engine/actions/Action.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "tests/platform/sdl/SdlTestWindow.h"

using eng::Color4B;
using eng::RefPtr;
using eng::Size;
using eng::Vec2;
using plsdl::SdlRenderer;
using sdltest::near;

namespace {

const Color4B kBlack(0, 0, 0, 255), kBlue(0, 0, 255, 255);

// Colour ramps with a translucent lattice: scaling blends neighbours visibly.
RefPtr<eng::Texture2D> pattern(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * 255 / w);
            p[1] = static_cast<uint8_t>(y * 255 / h);
            p[2] = static_cast<uint8_t>((x * 7 + y * 13) % 256);
            p[3] = (x + y) % 5 == 0 ? 90 : 255;
        }
    auto img = eng::Image::create();
    EXPECT_TRUE(img->initWithRGBA(w, h, std::move(px)));
    return eng::Texture2D::create(img.get());
}

// Draws a sub-rectangle of a texture into its content box.
class Part : public eng::Node {
public:
    Part(eng::Texture2D* t, eng::Rect src) : tex_(t), src_(src) {}
    void draw(eng::Renderer& r, const eng::Affine& world, uint8_t opacity) override {
        r.drawTexture(tex_.get(), src_, world, getContentSize(), Color4B(255, 255, 255, opacity));
    }

private:
    RefPtr<eng::Texture2D> tex_;
    eng::Rect src_;
};

class SdlScaledCopyTest : public sdltest::SdlTest {};

TEST_F(SdlScaledCopyTest, SteadyScaleDrawsTheSamePixelsFromACopy) {
    open(1080, 1920);
    auto backdrop = eng::ColorRect::create(kBlue, Size(720, 1280));  // to blend over
    backdrop->setAnchorPoint(Vec2(0, 0));
    scene->addChild(backdrop.get());
    auto& r = win->renderer();
    auto tex = pattern(90, 160);
    // Full screen (upscaled), tinted and translucent, turned, and downscaled from a sub-rectangle.
    auto bg = eng::Sprite::createWithTexture(tex.get());
    bg->setPosition(360, 640);
    bg->setScale(8);
    scene->addChild(bg.get());
    auto tinted = eng::Sprite::createWithTexture(tex.get());
    tinted->setPosition(200, 300);
    tinted->setScale(2.3f, 1.7f);
    tinted->setColor(eng::Color3B(200, 255, 120));
    tinted->setOpacity(180);
    scene->addChild(tinted.get());
    // Turned and mirrored: the renderer stretches, then rotates.
    auto turned = eng::Sprite::createWithTexture(tex.get());
    turned->setPosition(500, 400);
    turned->setScale(1.8f);
    turned->setRotation(30);
    turned->setFlippedX(true);
    scene->addChild(turned.get());
    RefPtr<Part> part(new Part(tex.get(), eng::Rect(10, 20, 60, 100)));
    part->setContentSize(Size(41, 73));
    part->setPosition(500, 900);
    scene->addChild(part.get());

    sdltest::Frame direct = frame();
    EXPECT_EQ(r.cachedScaledCopies(), 0u) << "a size seen once gets no copy";
    sdltest::Frame cached;
    for (int i = 0; i < SdlRenderer::kScaledStreak + 1; ++i) cached = frame();
    EXPECT_EQ(r.cachedScaledCopies(), 4u);
    ASSERT_EQ(direct.rgba.size(), cached.rgba.size());
    int worst = 0;
    size_t differing = 0;
    for (size_t i = 0; i < direct.rgba.size(); ++i) {
        int d = std::abs(int(direct.rgba[i]) - int(cached.rgba[i]));
        worst = std::max(worst, d);
        differing += d != 0;
    }
    // The copy is the renderer's own stretch done once: not a value apart.
    EXPECT_EQ(worst, 0) << differing << " channel values differ";
}

TEST_F(SdlScaledCopyTest, CopiesAreBoundedSkipAnimatedScalesAndDieWithTheirTexture) {
    open(1080, 1920);
    auto& r = win->renderer();
    // A scale that changes every frame never settles into a copy.
    auto pulsing = eng::Sprite::createWithTexture(pattern(64, 64).get());
    pulsing->setPosition(360, 640);
    pulsing->runAction(eng::ScaleTo::create(1, 4).get());
    scene->addChild(pulsing.get());
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(r.cachedScaledCopies(), 0u);
    pulsing->removeFromParent();
    pulsing.reset();

    // Many textures at steady sizes: the copies stay within their bounds.
    std::vector<RefPtr<eng::Sprite>> sprites;
    for (int i = 0; i < 70; ++i) {
        auto s = eng::Sprite::createWithTexture(pattern(32 + i, 32).get());
        s->setPosition(20.f + 10 * i, 640);
        s->setScale(3 + i % 4);
        scene->addChild(s.get());
        sprites.push_back(s);
    }
    for (int i = 0; i < 6; ++i) {
        frame();
        EXPECT_LE(r.cachedScaledCopies(), SdlRenderer::kMaxScaledCopies);
        EXPECT_LE(r.cachedScaledBytes(), SdlRenderer::kScaledCacheBytes);
    }
    EXPECT_GT(r.cachedScaledCopies(), 0u);
    // The same texture at many sizes keeps only a few of them.
    auto shared = pattern(40, 40);
    std::vector<RefPtr<eng::Sprite>> sizes;
    for (int i = 0; i < 10; ++i) {
        auto s = eng::Sprite::createWithTexture(shared.get());
        s->setScale(1.5f + 0.25f * i);
        scene->addChild(s.get());
        sizes.push_back(s);
    }
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_LE(r.cachedScaledCopies(), SdlRenderer::kMaxScaledCopies);

    // Sprites and textures gone (removed sprites are released after the frame): their copies go with them.
    scene->removeAllChildren();
    sprites.clear();
    sizes.clear();
    shared.reset();
    frame();
    EXPECT_EQ(r.cachedScaledCopies(), 0u);
    EXPECT_EQ(r.cachedScaledBytes(), 0u);
}

TEST_F(SdlScaledCopyTest, CopiesStayInsideTheClip) {
    open(720, 1280);
    auto panel = eng::ui::Layout::create();
    panel->setAnchorPoint(Vec2(0, 0));
    panel->setPosition(100, 100);
    panel->setContentSize(Size(200, 200));
    panel->setClippingEnabled(true);
    auto big = eng::Sprite::createWithTexture(solid(4, 4, kBlue).get());
    big->setScale(100);
    big->setPosition(100, 100);
    panel->addChild(big.get());
    scene->addChild(panel.get());
    // A copy is built in the middle of a frame, inside the clip: every frame stays clipped.
    for (int i = 0; i < SdlRenderer::kScaledStreak + 2; ++i) {
        sdltest::Frame f = frame();
        SCOPED_TRACE(i);
        EXPECT_TRUE(near(at(f, 200, 200), kBlue));
        EXPECT_TRUE(near(at(f, 90, 200), kBlack));
        EXPECT_TRUE(near(at(f, 200, 310), kBlack));
    }
    EXPECT_EQ(win->renderer().cachedScaledCopies(), 1u);
}

}  // namespace

// Partial redraws: a frame drawn again only where its draws changed holds the same
// pixels, every one, as the same frame drawn in full. Real SDL pixels (offscreen window).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "tests/platform/sdl/SdlTestWindow.h"

using eng::Color4B;
using eng::RefPtr;
using eng::Size;
using eng::Vec2;

namespace {

// Colour ramps with a translucent lattice: any shift in sampling shows.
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

RefPtr<eng::Texture2D> opaque(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = static_cast<uint8_t>(i / 4 % w * 2);
        px[i + 1] = 160;
        px[i + 2] = 90;
        px[i + 3] = 255;
    }
    auto img = eng::Image::create();
    EXPECT_TRUE(img->initWithRGBA(w, h, std::move(px)));
    return eng::Texture2D::create(img.get());
}

RefPtr<eng::Sprite> sprite(eng::Texture2D* t, float x, float y, float scale) {
    auto s = eng::Sprite::createWithTexture(t);
    s->setPosition(x, y);
    s->setScale(scale);
    return s;
}

// The board's ingredients, then what one case changes from frame to frame.
struct Board {
    RefPtr<eng::Texture2D> tex = pattern(97, 83), bgTex = pattern(90, 160), pad = opaque(140, 120);
    std::vector<RefPtr<eng::Sprite>> tiles;
    RefPtr<eng::Label> label;
    RefPtr<eng::ui::Layout> panel;
    void build(eng::Node* scene) {
        // Opaque: a fill over the whole frame, and pads under some tiles, which hide
        // what is under them wherever they cover a changed rectangle.
        auto fill = eng::ColorRect::create(Color4B(30, 30, 60, 255), Size(720, 1280));
        fill->setAnchorPoint(Vec2(0, 0));
        scene->addChild(fill.get());
        auto bg = eng::Sprite::createWithTexture(bgTex.get());  // full screen, upscaled
        bg->setAnchorPoint(Vec2(0, 0));
        bg->setScale(720.f / 90, 1280.f / 160);
        scene->addChild(bg.get());
        for (int i = 0; i < 16; ++i) {
            if (i % 3 == 0)
                scene->addChild(sprite(pad.get(), 120 + (i % 4) * 160.f, 300 + (i / 4) * 160.f, 1).get());
            auto t = sprite(tex.get(), 120 + (i % 4) * 160.f, 300 + (i / 4) * 160.f, 1.3f);
            scene->addChild(t.get());
            tiles.push_back(t);
        }
        label = eng::Label::create("Score 0", 40);
        label->setPosition(360, 1100);
        scene->addChild(label.get());
    }
};

struct DamageCase {
    const char* name;
    std::function<void(Board&, eng::Node* scene, int frame)> step;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class SdlDamageTest : public sdltest::SdlTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(SdlDamageTest, PartialFramesMatchFullFramesPixelForPixel) {
    open(1080, 1920);
    Board b;
    b.build(scene.get());
    auto& r = win->renderer();
    auto* d = eng::Director::getInstance();
    int partial = 0, drawnAgain = 0;
    for (int f = 0; f < 40; ++f) {
        GetParam().step(b, scene.get(), f);
        d->setNeedsDraw();
        d->mainLoop(1.0f / 60);
        sdltest::Frame got, want;
        ASSERT_TRUE(r.readPixels(&got.rgba, &got.w, &got.h));
        if (!r.lastFrameFull()) ++partial;
        if (!r.lastFrameFull() && !r.lastDamage().empty()) ++drawnAgain;
        ASSERT_TRUE(r.redrawInFull()) << "frame " << f;
        ASSERT_TRUE(r.readPixels(&want.rgba, &want.w, &want.h));
        size_t differ = 0;
        int firstX = -1, firstY = -1;
        for (size_t i = 0; i < got.rgba.size(); i += 4)
            if (std::memcmp(&got.rgba[i], &want.rgba[i], 4) != 0) {
                if (!differ++) {
                    firstX = static_cast<int>(i / 4 % got.w);
                    firstY = static_cast<int>(i / 4 / got.w);
                }
            }
        ASSERT_EQ(differ, 0u) << "frame " << f << ", first at " << firstX << "," << firstY;
        // The window is at the frame's size here: it gets only the changed rectangles,
        // and then shows the frame exactly.
        r.present();
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(r.sdl(), &ow, &oh);
        ASSERT_EQ(ow, got.w);
        ASSERT_EQ(oh, got.h);
        std::vector<uint8_t> shown(got.rgba.size());
        SDL_SetRenderTarget(r.sdl(), nullptr);
        ASSERT_EQ(SDL_RenderReadPixels(r.sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, shown.data(), ow * 4), 0);
        size_t off = 0;  // colour only: the window's surface keeps no alpha
        for (size_t i = 0; i < shown.size(); i += 4)
            if (std::memcmp(&shown[i], &want.rgba[i], 3) != 0) ++off;
        ASSERT_EQ(off, 0u) << "window, frame " << f;
    }
    // The partial path really ran (the first frames are full; a case may need a few).
    EXPECT_GE(partial, 20);
    EXPECT_GE(drawnAgain, 10);
}

const DamageCase kCases[] = {
    {"MovingAndTurningNode",
     [](Board& b, eng::Node*, int f) {
         b.tiles[5]->setPosition(280 + 3.3f * f, 460 - 2.7f * f);
         b.tiles[6]->setRotation(7.f * f);  // turned: drawn through SDL's rotated copy
     }},
    {"BreathingTiles",
     [](Board& b, eng::Node*, int f) {
         for (int i : {0, 3, 9, 10}) b.tiles[i]->setScale(1.3f * (1 + 0.05f * std::sin(f * 0.3f + i)));
     }},
    {"FadingHint",
     [](Board& b, eng::Node*, int f) {
         b.tiles[7]->setOpacity(static_cast<uint8_t>(128 + 127 * std::sin(f * 0.4f)));
         b.tiles[12]->setVisible(f % 9 < 5);  // the list of draws grows and shrinks
     }},
    {"DialogDropIn",
     [](Board& b, eng::Node* scene, int f) {
         auto& panel = b.panel;
         if (f == 0) {
             panel = eng::ui::Layout::create();
             panel->setAnchorPoint(Vec2(0, 0));
             panel->setContentSize(Size(300, 260));
             panel->setClippingEnabled(true);
             auto inner = sprite(b.tex.get(), 150, 130, 3.5f);  // larger than the panel: clipped
             panel->addChild(inner.get());
             auto title = eng::Label::create("Paused", 36);
             title->setPosition(150, 200);
             panel->addChild(title.get());
             scene->addChild(panel.get());
         }
         // Eased drop from above the top edge to the middle.
         float t = std::min(1.f, f / 30.f), e = 1 - (1 - t) * (1 - t) * (1 - t);
         panel->setPosition(210, 1300 - 700 * e);
     }},
    {"LabelChange",
     [](Board& b, eng::Node*, int f) { b.label->setString("Score " + std::to_string(f / 2 * 37)); }},
};

INSTANTIATE_TEST_SUITE_P(Frames, SdlDamageTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DamageCase>& i) {
                             return std::string(i.param.name);
                         });

// Draws that land on the same whole pixels change nothing: no pixel is drawn again and
// the window gets no copy; a change draws only around itself.
class SdlDamageRects : public sdltest::SdlTest {};

TEST_F(SdlDamageRects, UnchangedPixelsAreNotDrawnAgain) {
    open(1080, 1920);
    Board b;
    b.build(scene.get());
    auto& r = win->renderer();
    auto* d = eng::Director::getInstance();
    auto frame = [&] {
        d->setNeedsDraw();
        d->mainLoop(1.0f / 60);
    };
    for (int i = 0; i < 5; ++i) frame();                           // scaled copies settle
    b.tiles[2]->setPositionX(b.tiles[2]->getPositionX() + 0.01f);  // under a pixel
    frame();
    EXPECT_FALSE(r.lastFrameFull());
    EXPECT_TRUE(r.lastDamage().empty());

    b.tiles[2]->setPositionX(b.tiles[2]->getPositionX() + 20);
    frame();
    ASSERT_FALSE(r.lastFrameFull());
    long area = 0;
    for (const auto& rect : r.lastDamage()) area += static_cast<long>(rect.w) * rect.h;
    EXPECT_GT(area, 0);
    EXPECT_LT(area, 1080L * 1920 / 20);

    r.setPartialRedraw(false);
    frame();
    EXPECT_TRUE(r.lastFrameFull());
}

// A dialog's dim over the board: a full frame copies back the frame kept under the dim
// while the draws under it hold, and still matches, byte for byte, the frame drawn from
// every draw, whatever changes under the dim or above it.
TEST_F(SdlDamageRects, FramesUnderADimMatchFramesDrawnFromEveryDraw) {
    open(1080, 1920);
    Board b;
    b.build(scene.get());
    auto dim = eng::ColorRect::create(Color4B(0, 0, 0, 150), Size(720, 1280));
    dim->setAnchorPoint(Vec2(0, 0));
    scene->addChild(dim.get());
    auto dialog = sprite(b.tex.get(), 360, 640, 2.5f);
    scene->addChild(dialog.get());
    auto& r = win->renderer();
    r.setPartialRedraw(false);
    auto* d = eng::Director::getInstance();
    int hits = 0;
    for (int f = 0; f < 40; ++f) {
        dialog->setPositionY(640 + 4.5f * std::sin(f * 0.5f));         // bobbing above the dim
        if (f >= 12 && f < 16) b.tiles[4]->setScale(1.3f + 0.1f * f);  // a change under it
        if (f == 20) b.label->setString("Score 990");                  // a new text run; the old one is freed
        if (f == 26) dim->setOpacity(140);
        if (f == 30) dialog->setVisible(false);  // the dim is the last draw
        d->setNeedsDraw();
        d->mainLoop(1.0f / 60);
        if (r.dimCacheHit()) ++hits;
        sdltest::Frame got, want;
        ASSERT_TRUE(r.readPixels(&got.rgba, &got.w, &got.h));
        r.setDimCache(false);
        ASSERT_TRUE(r.redrawInFull());
        ASSERT_TRUE(r.readPixels(&want.rgba, &want.w, &want.h));
        r.setDimCache(true);
        ASSERT_EQ(got.rgba.size(), want.rgba.size());
        size_t differ = 0;
        for (size_t i = 0; i < got.rgba.size(); i += 4)
            if (std::memcmp(&got.rgba[i], &want.rgba[i], 4) != 0) ++differ;
        ASSERT_EQ(differ, 0u) << "frame " << f << (r.dimCacheHit() ? " (copied back)" : "");
    }
    EXPECT_GE(hits, 20);
}

}  // namespace

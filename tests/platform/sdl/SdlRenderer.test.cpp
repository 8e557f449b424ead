// Real frames from the SDL backend (offscreen window), checked pixel by pixel.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "platform/sdl/TextCache.h"
#include "tests/platform/sdl/SdlTestWindow.h"

using eng::Color4B;
using eng::ColorRect;
using eng::RefPtr;
using eng::Size;
using eng::Vec2;
using plsdl::SdlRenderer;
using sdltest::near;

namespace {

// Draws real frames and compares single pixels with the expected colours, allowing a small
// tolerance. Most tests put nodes in the scene and call frame(), which renders them and returns
// the pixels; others drive the renderer directly between beginFrame and endFrame and use
// readPixels. Two ways of addressing a pixel are mixed here: at(f, x, y) takes design units
// counted from the bottom left, f.at(x, y) takes raw pixels counted from the top left. A window
// must be opened before either kind of drawing, and the canvas is black where nothing is drawn.
const Color4B kBlack(0, 0, 0, 255), kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255),
    kWhite(255, 255, 255, 255);

// The anchor is moved to the lower left corner, so x and y are that corner and the rectangle
// covers (x, y) to (x + w, y + h).
RefPtr<ColorRect> rect(Color4B c, float x, float y, float w, float h) {
    auto r = ColorRect::create(c, Size(w, h));
    r->setAnchorPoint(Vec2(0, 0));
    r->setPosition(x, y);
    return r;
}

// Captures log lines for the life of the object.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        // The sink holds this object's address, so a LogCapture must stay where it was built and
        // not be copied or moved.
        eng::setLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    // Clears the sink instead of putting an earlier one back, so two captures cannot be nested.
    ~LogCapture() { eng::setLogSink(nullptr); }
    // Counts lines, not occurrences: a line that contains the text twice adds one.
    int count(const std::string& part) const {
        int n = 0;
        for (auto& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
};

class SdlRendererTest : public sdltest::SdlTest {};

TEST_F(SdlRendererTest, SpriteColourVisibilityOpacityAndZOrder) {
    open(1080, 1920);  // 1.5 pixels per design unit
    auto sprite = eng::Sprite::createWithTexture(solid(8, 8, kRed).get());
    sprite->setAnchorPoint(Vec2(0, 0));
    // 8 texture pixels times 12.5 make 100 units, so the sprite covers (100, 100) to (200, 200).
    sprite->setScale(100.f / 8);
    sprite->setPosition(100, 100);
    scene->addChild(sprite.get());

    auto hidden = rect(kGreen, 300, 100, 100, 100);
    hidden->setVisible(false);
    scene->addChild(hidden.get());

    // Opacity cascades: a white child of a half-transparent parent over black.
    auto parent = eng::Node::create();
    // White at 128 of 255 over black gives grey 128, which is only right if the child takes its
    // parent's opacity.
    parent->setOpacity(128);
    parent->addChild(rect(kWhite, 500, 100, 100, 100).get());
    scene->addChild(parent.get());

    // Higher z wins even when added first; equal z keeps arrival order.
    scene->addChild(rect(kBlue, 100, 400, 200, 200).get(), 5);
    // Overlaps the blue square between (200, 500) and (300, 600), where (250, 550) is probed;
    // (350, 650) is in green alone.
    scene->addChild(rect(kGreen, 200, 500, 200, 200).get(), 1);
    scene->addChild(rect(kRed, 400, 400, 100, 100).get(), 2);
    // Shares (450, 450) to (500, 500) with the red square of the same z, so the probe at (475,
    // 475) tells which was drawn last.
    scene->addChild(rect(kGreen, 450, 450, 100, 100).get(), 2);

    sdltest::Frame f = frame();
    ASSERT_EQ(f.w, 1080);
    ASSERT_EQ(f.h, 1920);
    EXPECT_TRUE(near(at(f, 150, 150), kRed));
    // One unit is 1.5 pixels, so the sprite's left edge is at pixel 150 and this probe lies just
    // beside it.
    EXPECT_TRUE(near(at(f, 99, 150), kBlack)) << "sprite bleeds left";
    EXPECT_TRUE(near(at(f, 350, 150), kBlack)) << "hidden node drawn";
    EXPECT_TRUE(near(at(f, 550, 150), Color4B(128, 128, 128, 255), 2));
    EXPECT_TRUE(near(at(f, 250, 550), kBlue)) << "z 5 under z 1";
    EXPECT_TRUE(near(at(f, 350, 650), kGreen));
    EXPECT_TRUE(near(at(f, 475, 475), kGreen)) << "later sibling of equal z under the earlier";
    EXPECT_TRUE(near(at(f, 420, 420), kRed));
    EXPECT_EQ(f.at(0, 0).a, 255);
}

TEST_F(SdlRendererTest, TintedTranslucentSpriteBlendsOverBackground) {
    open(720, 1280);
    scene->addChild(rect(kBlue, 0, 0, 720, 1280).get());
    auto s = eng::Sprite::createWithTexture(solid(4, 4, kWhite).get());
    s->setColor(eng::Color3B(255, 0, 0));
    // 64 / 255 is about a quarter: red becomes 64, and the blue behind keeps 255 - 64 = 191.
    s->setOpacity(64);
    s->setPosition(360, 640);
    s->setScale(50);
    scene->addChild(s.get());
    // Pixels with their own alpha blend at full opacity too.
    auto glass = eng::Sprite::createWithTexture(solid(4, 4, Color4B(0, 255, 0, 128)).get());
    glass->setPosition(360, 1100);
    glass->setScale(50);
    scene->addChild(glass.get());
    sdltest::Frame f = frame();
    // 1/4 red over blue.
    EXPECT_TRUE(near(at(f, 360, 640), Color4B(64, 0, 191, 255), 2));
    // The texture's own alpha of 128 leaves 127 of the blue, although this sprite's opacity was
    // not changed.
    EXPECT_TRUE(near(at(f, 360, 1100), Color4B(0, 128, 127, 255), 2));
    EXPECT_TRUE(near(at(f, 360, 900), kBlue));
}

// Fixed width shows a taller canvas at one scale; exact fit stretches 1280 units over
// the whole height.
struct PolicyCase {
    // The screen in pixels, then the design size in units. The fields below them are the expected
    // results: the visible canvas, and the pixels per unit across and up.
    int w, h;
    float dw, dh;
    eng::ResolutionPolicy policy;
    Size visible;
    float sx, sy;
};

// Knows the two policies used in the table; another one would be labelled exactFit until it is
// added here.
const char* policyName(eng::ResolutionPolicy p) {
    return p == eng::ResolutionPolicy::FIXED_WIDTH ? "fixedWidth" : "exactFit";
}

// Test names and failure messages say the screen, not the struct's bytes.
void PrintTo(const PolicyCase& c, std::ostream* os) {
    *os << c.w << "x" << c.h << " screen, " << c.dw << "x" << c.dh << " design, " << policyName(c.policy)
        << " -> visible " << c.visible.width << "x" << c.visible.height << " at " << c.sx << "x" << c.sy
        << " px/unit";
}

// The name leaves out the design size, so two rows may share a screen only if their policies
// differ, as the 1080x2400 rows do. GoogleTest refuses duplicate names, and accepts only letters,
// digits and underscores.
std::string policyCaseName(const ::testing::TestParamInfo<PolicyCase>& info) {
    const PolicyCase& c = info.param;
    return std::to_string(c.w) + "x" + std::to_string(c.h) + "_" + policyName(c.policy);
}

// SdlTest already brings the GoogleTest fixture base, so only the parameter interface is added.
class SdlPolicyTest : public sdltest::SdlTest, public ::testing::WithParamInterface<PolicyCase> {};

TEST_P(SdlPolicyTest, CanvasMapsAsThePolicySays) {
    const PolicyCase& c = GetParam();
    open(c.w, c.h, c.dw, c.dh, c.policy);
    auto* d = eng::Director::getInstance();
    EXPECT_EQ(d->getVisibleSize(), c.visible);
    Size vis = d->getVisibleSize();
    // A 100-unit square in the top-left corner of the visible canvas and a strip on the bottom.
    scene->addChild(rect(kRed, 0, vis.height - 100, 100, 100).get());
    scene->addChild(rect(kGreen, 0, 0, vis.width, 10).get());
    sdltest::Frame f = frame();
    ASSERT_EQ(f.w, c.w);
    ASSERT_EQ(f.h, c.h);
    // Cut down to whole pixels: 100 units at 1.875 are 187.5, giving 187. The probes stay two
    // pixels off each edge, so the rounding does not matter.
    int sqW = static_cast<int>(100 * c.sx), sqH = static_cast<int>(100 * c.sy);
    EXPECT_TRUE(near(f.at(1, 1), kRed));
    EXPECT_TRUE(near(f.at(sqW - 2, sqH - 2), kRed));
    EXPECT_TRUE(near(f.at(sqW + 2, sqH / 2), kBlack));
    EXPECT_TRUE(near(f.at(sqW / 2, sqH + 2), kBlack));
    EXPECT_TRUE(near(f.at(c.w - 2, c.h - 2), kGreen));
    // Just above the strip. On the stretched 2400 screen the strip is 18.75 pixels high and starts
    // at 2381.25, and the probe is at 2400 - 18 - 2 = 2380.
    EXPECT_TRUE(near(f.at(c.w / 2, c.h - static_cast<int>(10 * c.sy) - 2), kBlack));
}

// The scale across is 1080 / 720 = 1.5 in all rows. Exact fit on 2400 pixels gives 2400 / 1280 =
// 1.875 up. The last row shows that fixed width ignores the design height: 2160 / 1.5 = 1440 units
// are visible, not 1520.
INSTANTIATE_TEST_SUITE_P(
    SdlScreens, SdlPolicyTest,
    ::testing::Values(
        PolicyCase{1080, 1920, 720, 1280, eng::ResolutionPolicy::EXACT_FIT, Size(720, 1280), 1.5f, 1.5f},
        PolicyCase{1080, 2400, 720, 1280, eng::ResolutionPolicy::EXACT_FIT, Size(720, 1280), 1.5f, 1.875f},
        PolicyCase{1080, 2400, 720, 1600, eng::ResolutionPolicy::FIXED_WIDTH, Size(720, 1600), 1.5f, 1.5f},
        PolicyCase{1080, 2160, 720, 1520, eng::ResolutionPolicy::FIXED_WIDTH, Size(720, 1440), 1.5f, 1.5f}),
    policyCaseName);

TEST_F(SdlRendererTest, RotationFlipAndSkewFollowTheTransform) {
    open(720, 1280);
    // Left half red, right half blue: rotated 90 degrees clockwise, red ends on top.
    std::vector<uint8_t> px(2 * 1 * 4);
    px = {255, 0, 0, 255, 0, 0, 255, 255};
    auto img = eng::Image::create();
    ASSERT_TRUE(img->initWithRGBA(2, 1, px));
    auto tex = eng::Texture2D::create(img.get());

    auto rotated = eng::Sprite::createWithTexture(tex.get());
    // The 2x1 texture becomes 200x100 units. After the quarter turn it is 100 wide and 200 high,
    // covering x from 150 to 250, so the probe at x = 130 is black only if it really turned.
    rotated->setScale(100, 100);
    rotated->setPosition(200, 1000);
    rotated->setRotation(90);
    scene->addChild(rotated.get());

    auto flipped = eng::Sprite::createWithTexture(tex.get());
    flipped->setScale(100, 100);
    flipped->setPosition(500, 1000);
    flipped->setFlippedX(true);
    scene->addChild(flipped.get());

    // A rotated child under a non-uniform parent: sheared, drawn as triangles.
    auto parent = eng::Node::create();
    // The parent's stretch applies after the child's rotation. The 40-unit square has a half
    // diagonal of about 28, which becomes 85 across and stays 28 up.
    parent->setScale(3, 1);
    parent->setPosition(360, 400);
    auto bar = ColorRect::create(kGreen, Size(40, 40));
    bar->setAnchorPoint(Vec2(0.5f, 0.5f));
    bar->setRotation(45);
    parent->addChild(bar.get());
    scene->addChild(parent.get());

    sdltest::Frame f = frame();
    EXPECT_TRUE(near(at(f, 200, 1050), kRed, 40)) << "top of the rotated sprite";
    EXPECT_TRUE(near(at(f, 200, 950), kBlue, 40));
    EXPECT_TRUE(near(at(f, 130, 1000), kBlack)) << "rotated sprite still wide";
    EXPECT_TRUE(near(at(f, 550, 1000), kRed, 40)) << "mirrored: red on the right";
    EXPECT_TRUE(near(at(f, 450, 1000), kBlue, 40));
    EXPECT_TRUE(near(at(f, 360, 400), kGreen));
    // The sheared diamond reaches about 85 units sideways but only 28 up.
    EXPECT_TRUE(near(at(f, 360 + 70, 400), kGreen, 10));
    EXPECT_TRUE(near(at(f, 360, 400 + 40), kBlack));
}

TEST_F(SdlRendererTest, SubRectangleOfATexture) {
    open(720, 1280);
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255};
    auto img = eng::Image::create();
    ASSERT_TRUE(img->initWithRGBA(2, 1, px));
    auto tex = eng::Texture2D::create(img.get());
    // Starts as the identity, so setting tx and ty only moves the drawing.
    eng::Affine world;
    world.tx = 100;
    world.ty = 100;
    auto& r = win->renderer();
    r.beginFrame(Size(720, 1280), 1, 1);
    // The source rectangle is in texture pixels: column 1 is the green one, stretched over (100,
    // 100) to (150, 150). Any red here would mean the whole texture was used.
    r.drawTexture(tex.get(), eng::Rect(1, 0, 1, 1), world, Size(50, 50), kWhite);
    // If this were drawn it would reach (600, 600), so the probe at (300, 300) would not be black.
    r.drawTexture(tex.get(), eng::Rect(5, 5, 1, 1), world, Size(500, 500), kWhite);  // outside: nothing
    r.endFrame();
    sdltest::Frame f;
    ASSERT_TRUE(r.readPixels(&f.rgba, &f.w, &f.h));
    EXPECT_TRUE(near(at(f, 125, 125), kGreen));
    EXPECT_TRUE(near(at(f, 300, 300), kBlack));
}

TEST_F(SdlRendererTest, LabelRendersGlyphsAndMeasures) {
    open(720, 1280);
    ASSERT_TRUE(win->renderer().hasFont()) << "DejaVu Sans (fonts-dejavu-core) should be installed";
    auto label = eng::Label::create("Pairlink 2048", 48);
    label->setPosition(360, 640);
    scene->addChild(label.get());
    sdltest::Frame f = frame();
    // Counts bright pixels inside and outside a 400x80 box around the label. Raw rows need no flip
    // here: at one pixel per unit, 640 is the middle of 1280 from either end.
    int lit = 0, outside = 0;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            if (f.at(x, y).r < 128) continue;
            bool near640 = y > 640 - 40 && y < 640 + 40 && x > 360 - 200 && x < 360 + 200;
            (near640 ? lit : outside)++;
        }
    EXPECT_GT(lit, 200);
    EXPECT_EQ(outside, 0);

    Size one = win->renderer().measureText("20", 48), two = win->renderer().measureText("2048", 48);
    EXPECT_GT(one.width, 10);
    // Digits in this font are equally wide, so four of them measure about twice as much as two.
    EXPECT_NEAR(two.width, 2 * one.width, 4);
    EXPECT_NEAR(one.height, 48 * 1.17, 8);
    Size lines = win->renderer().measureText("a\nb", 48);
    EXPECT_GT(lines.height, 1.8 * one.height);
}

TEST_F(SdlRendererTest, TextCacheStaysBoundedAndReusesRuns) {
    open(720, 1280);
    auto label = eng::Label::create("0", 30);
    label->setPosition(360, 640);
    scene->addChild(label.get());
    auto& r = win->renderer();
    frame();
    frame();
    EXPECT_EQ(r.cachedTextRuns(), 1u) << "an unchanged label is rendered once";
    // Scaling in an animation (30 px to 90 px over a second) reuses a few rounded sizes.
    for (int i = 0; i < 60; ++i) {
        // The scale runs from 1 to about 2.97 in 60 different steps, yet may leave no more than 25
        // cached runs.
        label->setScale(1 + 2 * i / 60.f);
        frame();
    }
    EXPECT_LE(r.cachedTextRuns(), 25u);
    // Each number is a new string and so a new run. The exact count after the loop shows that the
    // cache fills up to its limit and then drops runs to make room.
    for (int i = 0; i < 400; ++i) {
        label->setString(std::to_string(i));
        frame();
    }
    EXPECT_EQ(r.cachedTextRuns(), plsdl::TextCache::kMaxRuns);
    EXPECT_EQ(plsdl::TextCache::quantize(30), 30);
    // Near sizes share one rounded size, small ones like 30 stay exact, and the result is held
    // between 1 and kMaxPixelSize.
    EXPECT_EQ(plsdl::TextCache::quantize(100), plsdl::TextCache::quantize(101));
    EXPECT_EQ(plsdl::TextCache::quantize(100000), plsdl::TextCache::kMaxPixelSize);
    EXPECT_EQ(plsdl::TextCache::quantize(-5), 1);
}

TEST_F(SdlRendererTest, MissingOrBrokenFontDrawsPlaceholderAndLogsOnce) {
    std::string broken = sdltest::tempPath("broken-font.ttf");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // font is opened.
    std::ofstream(broken) << "not a font";
    // Nothing that is not a font file holds the window up: a FIFO nobody writes, a device.
    const std::string fifo = sdltest::tempPath("fifo-font.ttf");
    // mkfifo fails if the path exists, so a leftover from an interrupted run is removed first.
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    for (const std::string& font : {std::string("/nonexistent/font.ttf"), broken, fifo,
                                    std::string("/dev/zero"), std::string("/tmp")}) {
        SCOPED_TRACE(font);
        // Must come before open(), since the font is reported while the window is being set up.
        LogCapture logs;
        open(720, 1280, 720, 1280, eng::ResolutionPolicy::EXACT_FIT, font);
        EXPECT_FALSE(win->renderer().hasFont());
        EXPECT_EQ(logs.count("font"), 1);
        auto label = eng::Label::create("Hello", 40);
        label->setPosition(360, 640);
        scene->addChild(label.get());
        sdltest::Frame f = frame();
        frame();
        EXPECT_GT(at(f, 360, 640).r, 30) << "placeholder bar";
        // Still one line after two frames with text: the failure is not reported again for each
        // draw.
        EXPECT_EQ(logs.count("font"), 1);
        EXPECT_GT(win->renderer().measureText("Hello", 40).width, 0);
        // Called by hand so that the next font starts with a new window. GoogleTest calls it once
        // more after the test, so it has to cope with nothing being open.
        TearDown();
    }
    std::remove(broken.c_str());
    std::remove(fifo.c_str());
}

TEST_F(SdlRendererTest, MissingImageAndEmptyTextureDrawNothing) {
    open(720, 1280);
    LogCapture logs;
    auto missing = eng::Sprite::create("no/such/image.png");
    missing->setPosition(360, 640);
    scene->addChild(missing.get());
    // An image that was never given pixels; create may return null for it, hence the check before
    // the draw below.
    auto empty = eng::Texture2D::create(eng::Image::create().get());
    auto& r = win->renderer();
    sdltest::Frame f = frame();
    EXPECT_TRUE(near(at(f, 360, 640), kBlack));
    r.beginFrame(Size(720, 1280), 1, 1);
    if (empty) r.drawTexture(empty.get(), eng::Rect(), eng::Affine(), Size(100, 100), kWhite);
    // A null texture, a zero size and an empty string must each simply return and leave the frame
    // able to end.
    r.drawTexture(nullptr, eng::Rect(), eng::Affine(), Size(100, 100), kWhite);
    r.drawRect(eng::Affine(), Size(0, 0), kWhite);
    r.drawText("", eng::TextStyle(), eng::Affine(), Size(), 255);
    r.endFrame();
}

TEST_F(SdlRendererTest, ScreenshotWritesFramePixelsAsPng) {
    open(1080, 2400, 720, 1600, eng::ResolutionPolicy::FIXED_WIDTH);
    std::string path = sdltest::tempPath("shot.png");
    std::string err;
    // Without a drawn frame there is nothing to save: the call returns false and explains why in
    // err.
    EXPECT_FALSE(win->renderer().screenshot(path, &err));
    EXPECT_EQ(err, "no frame drawn yet");
    // 360 units at 1.5 are 540 pixels, so the left half of the picture is red and the right half
    // stays black.
    scene->addChild(rect(kRed, 0, 0, 360, 1600).get());
    frame();
    ASSERT_TRUE(win->renderer().screenshot(path, &err)) << err;
    std::string bytes;
    ASSERT_TRUE(eng::FileUtils::getInstance().getContents(path, &bytes));
    auto img = eng::Image::create();
    ASSERT_TRUE(img->initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_EQ(img->getWidth(), 1080);
    ASSERT_EQ(img->getHeight(), 2400);
    const auto& d = img->getData();
    EXPECT_EQ(d[0], 255);
    EXPECT_EQ(d[1], 0);
    // Byte offset of column 1000 in row 1200, with 4 bytes per pixel and no padding between rows.
    // The column is past 540, so it must be black but opaque.
    size_t right = (1200u * 1080 + 1000) * 4;
    EXPECT_EQ(d[right], 0);
    EXPECT_EQ(d[right + 3], 255);
    EXPECT_FALSE(win->renderer().screenshot("/nonexistent-dir/x.png", &err));
    std::remove(path.c_str());
}

// A frame starts black, also when its first draw paints the whole frame and the
// clear is skipped: nothing of the last frame may show at the edges.
TEST_F(SdlRendererTest, EveryFrameStartsFromBlackOrAFullCover) {
    open(1080, 1920);
    auto& r = win->renderer();
    auto white = solid(4, 4, kWhite);
    auto redTex = solid(3, 5, kRed);
    // Draws an all-white frame, then the one under test, and returns the second. Anything that was
    // neither cleared nor covered shows up as white.
    auto frameWith = [&](const std::function<void()>& draws) {
        // The last frame leaves white everywhere.
        r.beginFrame(Size(720, 1280), 1.5f, 1.5f);
        r.drawRect(eng::Affine(), Size(720, 1280), kWhite);
        r.endFrame();
        r.beginFrame(Size(720, 1280), 1.5f, 1.5f);
        draws();
        r.endFrame();
        sdltest::Frame f;
        EXPECT_TRUE(r.readPixels(&f.rgba, &f.w, &f.h));
        return f;
    };
    // Checks the four corner pixels and the centre, in raw pixels, since a cover that falls short
    // shows at the edges first.
    auto corners = [](const sdltest::Frame& f, Color4B want) {
        for (auto [x, y] : {std::pair{0, 0}, {1079, 0}, {0, 1919}, {1079, 1919}, {540, 960}})
            EXPECT_TRUE(near(f.at(x, y), want)) << "at " << x << "," << y;
    };
    eng::Affine none;
    for (int round = 0; round < SdlRenderer::kScaledStreak + 1; ++round) {  // scaled, then from a copy
        SCOPED_TRACE(round);
        corners(frameWith([&] { r.drawTexture(redTex.get(), eng::Rect(), none, Size(720, 1280), kWhite); }),
                kRed);
    }
    corners(frameWith([&] { r.drawRect(none, Size(720, 1280), kBlue); }), kBlue);
    // Short of the right edge by a pixel, translucent, or clipped: cleared first.
    sdltest::Frame f = frameWith([&] { r.drawRect(none, Size(719.4f, 1280), kBlue); });
    EXPECT_TRUE(near(f.at(0, 0), kBlue));
    EXPECT_TRUE(near(f.at(1079, 500), kBlack));
    // Half-transparent blue over black gives 128; over the old white, red and green would show as
    // well.
    f = frameWith([&] { r.drawRect(none, Size(720, 1280), Color4B(0, 0, 255, 128)); });
    EXPECT_TRUE(near(f.at(500, 500), Color4B(0, 0, 128, 255), 2));
    f = frameWith([&] {
        // The clip covers 150 pixels from the left and 150 from the bottom, so a full-size
        // rectangle inside it does not cover the frame and must not stop the clear.
        r.pushClip(none, Size(100, 100));
        r.drawRect(none, Size(720, 1280), kBlue);
        r.popClip();
    });
    EXPECT_TRUE(near(f.at(10, 1910), kBlue));
    EXPECT_TRUE(near(f.at(500, 500), kBlack));
    corners(frameWith([] {}), kBlack);
}

TEST_F(SdlRendererTest, TextureOutlivesItsRenderer) {
    // Made before any window exists and used with two renderers in turn, so the second one must be
    // able to draw it after the first is gone.
    auto tex = solid(4, 4, kGreen);
    for (int round = 0; round < 2; ++round) {
        open(720, 1280);
        auto s = eng::Sprite::createWithTexture(tex.get());
        s->setScale(20);
        s->setPosition(360, 640);
        scene->addChild(s.get());
        sdltest::Frame f = frame();
        EXPECT_TRUE(near(at(f, 360, 640), kGreen)) << "round " << round;
        TearDown();  // the window and its SDL textures go first
    }
    tex.reset();  // the deleter runs after the renderer died: no double free
}

TEST_F(SdlRendererTest, OversizedFrameIsClampedWithOneLogLine) {
    LogCapture logs;
    open(720, 1280);
    auto& r = win->renderer();
    for (int i = 0; i < 3; ++i) {
        // Far beyond the allowed height: the frame is cut to kMaxFrameSide, and three such frames
        // log one line, not three.
        r.beginFrame(Size(720, 100000), 1, 1);
        r.endFrame();
    }
    EXPECT_EQ(logs.count("out of range"), 1);
    EXPECT_EQ(r.drawHeight(), plsdl::SdlRenderer::kMaxFrameSide);
}

TEST_F(SdlRendererTest, FittedToASmallerWindowItDrawsAtTheWindowsPixelsAndShootsAtTheFrames) {
    open(1080, 1920);
    auto& r = win->renderer();
    SDL_SetWindowSize(win->window(), 540, 960);
    auto* d = eng::Director::getInstance();
    // The callback draws the scene again on request; a screenshot needs that here, because it is
    // larger than what was drawn for the window.
    r.setFitToWindow(true, [d] { d->renderNow(); });
    scene->addChild(rect(kRed, 0, 0, 360, 1280).get());  // the left half red, the rest cleared black
    sdltest::Frame f = frame();
    // Drawn at the window's size, not drawn large and shrunk.
    EXPECT_EQ(f.w, 540);
    EXPECT_EQ(f.h, 960);
    // The frame keeps its nominal 1080 pixels while the drawn target is 540 wide, so the two
    // widths must not be mixed up.
    EXPECT_EQ(r.frameWidth(), 1080);
    EXPECT_TRUE(near(f.at(100, 480), kRed));
    EXPECT_TRUE(near(f.at(440, 480), kBlack));
    r.present(true);
    // The window maps to frame pixels, whatever the target's size.
    Vec2 px;
    // The window is half the frame's size, so (270, 480) doubles to (540, 960).
    ASSERT_TRUE(r.windowToFrame(270, 480, &px));
    EXPECT_NEAR(px.x, 540, 1);
    EXPECT_NEAR(px.y, 960, 1);
    // A screenshot is at the frame's size, and the window's frame comes back.
    std::string shot = sdltest::tempPath("fit.png");
    std::string why;
    ASSERT_TRUE(r.screenshot(shot, &why)) << why;
    std::ifstream in(shot, std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them C++ reads this line
    // as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto img = eng::Image::create();
    ASSERT_TRUE(img->initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(img->getWidth(), 1080);
    EXPECT_EQ(img->getHeight(), 1920);
    // Column 200 of row 960, inside the red half, which is 540 pixels wide at full size.
    const uint8_t* left = &img->getData()[(960u * 1080 + 200) * 4];
    EXPECT_EQ(left[0], 255);  // red at full size too
    std::remove(shot.c_str());
    // The screenshot draws at 1080 for a moment; afterwards the target must be back at the
    // window's width.
    EXPECT_EQ(r.drawWidth(), 540);
    r.setFitToWindow(false);
}

// Needs no fixture, because fitWindow only calculates from a frame size and a desktop size.
TEST(SdlWindowFit, KeepsAspectWithinTheDesktop) {
    int w, h;
    // The height is limited to nine tenths of the desktop, 1080 * 0.9 = 972, and the width follows
    // as 972 * 1080 / 1920 = 546.75, cut to 546.
    plsdl::SdlWindow::fitWindow(1080, 1920, 1920, 1080, &w, &h);
    EXPECT_EQ(h, 972);
    EXPECT_EQ(w, 546);
    // 1440 * 0.9 = 1296, and 1296 * 1080 / 2400 = 583.2, cut to 583.
    plsdl::SdlWindow::fitWindow(1080, 2400, 2560, 1440, &w, &h);
    EXPECT_EQ(h, 1296);
    EXPECT_EQ(w, 583);
    plsdl::SdlWindow::fitWindow(360, 640, 3840, 2160, &w, &h);  // never blown up
    EXPECT_EQ(w, 360);
    EXPECT_EQ(h, 640);
}

}  // namespace

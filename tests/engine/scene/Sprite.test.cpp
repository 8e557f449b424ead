/*
 * Checks a sprite from two sides: what its getters report after creation, and what reaches the
 * renderer when the director runs a frame. A recording renderer keeps the arguments of the latest
 * texture draw, so texture, opacity and mirrored placement can be compared with known numbers.
 */
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include "engine/assets/Image.h"
#include "engine/base/Log.h"
#include "platform/headless/NullRenderer.h"
#include "tests/engine/TestScene.h"

using namespace eng;
using engtest::EngineTest;

namespace {
// Calls NullRenderer first so that textures() still counts the draw, then keeps the arguments. A
// later draw overwrites an earlier one, so the count of one shows whose arguments these are.
struct TexLog : NullRenderer {
    void drawTexture(const Texture2D* t, const Rect& src, const Affine& w, const Size& s,
                     Color4B tint) override {
        NullRenderer::drawTexture(t, src, w, s, tint);
        tex = t;
        world = w;
        size = s;
        alpha = tint.a;
    }
    const Texture2D* tex = nullptr;
    Affine world;
    Size size;
    int alpha = -1;
};
}  // namespace

TEST_F(EngineTest, SpriteDrawsItsTextureAndAMissingFileLeavesAnEmptySprite) {
    std::vector<std::string> lines;
    LogSink old = setLogSink([&](const std::string& l) { lines.push_back(l); });
    auto empty = Sprite::create("no/such/picture.png");
    EXPECT_EQ(empty->getTexture(), nullptr);
    EXPECT_EQ(empty->getFile(), "");
    EXPECT_EQ(lines.size(), 1u);  // one line naming the file
    setLogSink(old);

    auto img = Image::create();
    ASSERT_TRUE(img->initWithRGBA(4, 2, std::vector<uint8_t>(4 * 2 * 4, 255)));
    auto tex = Texture2D::create(img.get());
    auto s = Sprite::createWithTexture(tex.get());
    EXPECT_EQ(s->getContentSize(), Size(4, 2));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    s->setPosition(100, 100);
    s->setOpacity(128);
    s->setFlippedX(true);
    scene->addChild(empty.get());
    scene->addChild(s.get());
    TexLog r;
    Director::getInstance()->setRenderer(&r);
    frames(1);
    EXPECT_EQ(r.textures(), 1);  // the empty sprite drew nothing
    EXPECT_EQ(r.tex, tex.get());
    EXPECT_EQ(r.alpha, 128);
    // Flipped: the box's left edge lands on the right.
    EXPECT_EQ(r.world.apply(Vec2(0, 0)), Vec2(102, 99));
    // The 4 × 2 box centred on (100, 100) spans 98 to 102 across; mirrored, local x 0 maps to 102
    // and x 4 to 98.
    EXPECT_EQ(r.world.apply(Vec2(4, 0)), Vec2(98, 99));

    RefPtr<Node> copy = s->clone();
    auto* cs = dynamic_cast<Sprite*>(copy.get());
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(cs->getTexture(), tex.get());
    EXPECT_EQ(cs->getPosition(), Vec2(100, 100));
}

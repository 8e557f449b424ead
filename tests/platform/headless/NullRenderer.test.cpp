/*
 * Runs two frames through a renderer that draws nothing: the draw count starts over with each
 * frame, so three draws and then an empty frame give 3 and 0, and a screenshot fails with an error
 * text.
 */
#include "platform/headless/NullRenderer.h"

#include <gtest/gtest.h>

using namespace eng;

TEST(NullRenderer, CountsDrawsPerFrameAndHasNoPixels) {
    NullRenderer r;
    r.beginFrame(Size(720, 1280), 1.5f, 1.5f);
    r.drawRect(Affine(), Size(1, 1), Color4B());
    r.drawText("x", TextStyle(), Affine(), Size(1, 1), 255);
    r.drawTexture(nullptr, Rect(), Affine(), Size(1, 1), Color4B());
    r.endFrame();
    EXPECT_EQ(r.lastDrawCalls(), 3);
    EXPECT_EQ(r.visibleSize(), Size(720, 1280));
    r.beginFrame(Size(720, 1280), 1, 1);
    r.endFrame();
    EXPECT_EQ(r.lastDrawCalls(), 0);
    EXPECT_EQ(r.frames(), 2u);
    std::string err;
    EXPECT_FALSE(r.screenshot("/tmp/x.png", &err));
    EXPECT_FALSE(err.empty());
}

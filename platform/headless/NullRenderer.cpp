/*
 * Counts draw calls instead of drawing. beginFrame zeroes the three counters, each draw call adds
 * one, and endFrame stores their sum.
 */
#include "platform/headless/NullRenderer.h"

namespace eng {

void NullRenderer::beginFrame(const Size& visible, float sx, float sy) {
    visible_ = visible;
    scaleX_ = sx;
    scaleY_ = sy;
    textures_ = rects_ = texts_ = 0;
}

void NullRenderer::drawTexture(const Texture2D*, const Rect&, const Affine&, const Size&, Color4B) {
    ++textures_;
}

void NullRenderer::drawRect(const Affine&, const Size&, Color4B) { ++rects_; }

void NullRenderer::drawText(const std::string&, const TextStyle&, const Affine&, const Size&, uint8_t) {
    ++texts_;
}

void NullRenderer::endFrame() {
    // Three textures, one rectangle and two texts give 6. The single counters keep their values
    // until the next beginFrame.
    last_ = textures_ + rects_ + texts_;
    ++frames_;
}

bool NullRenderer::screenshot(const std::string&, std::string* error) {
    if (error) *error = "the null backend has no pixels (run with the sdl backend for screenshots)";
    return false;
}

}  // namespace eng

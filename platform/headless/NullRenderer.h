// A renderer with no pixels: counts what it is asked to draw (tests, the
// driver's null backend, benchmarks).
#pragma once
#include "engine/scene/Renderer.h"

namespace eng {

class NullRenderer : public Renderer {
public:
    void beginFrame(const Size& visible, float scaleX, float scaleY) override;
    void drawTexture(const Texture2D* tex, const Rect& srcRect, const Affine& world, const Size& size,
                     Color4B tint) override;
    void drawRect(const Affine& world, const Size& size, Color4B color) override;
    void drawText(const std::string& text, const TextStyle& style, const Affine& world, const Size& box,
                  uint8_t opacity) override;
    void endFrame() override;
    bool screenshot(const std::string& path, std::string* error) override;
    // Counting off (the driver, benchmarks): the director skips the walk altogether.
    void setCounting(bool on) { counting_ = on; }
    bool drawsAnything() const override { return counting_; }

    // Counts for the last finished frame.
    int lastDrawCalls() const { return last_; }
    // Counts of the frame in progress (or the last one once ended).
    int textures() const { return textures_; }
    int rects() const { return rects_; }
    int texts() const { return texts_; }
    unsigned long frames() const { return frames_; }
    Size visibleSize() const { return visible_; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }

private:
    int textures_ = 0, rects_ = 0, texts_ = 0, last_ = 0;
    unsigned long frames_ = 0;
    Size visible_;
    float scaleX_ = 1, scaleY_ = 1;
    bool counting_ = true;
};

}  // namespace eng

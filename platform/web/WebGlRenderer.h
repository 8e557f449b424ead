// The page's drawing backend: WebGL 1 (GLES2 through Emscripten) into the canvas,
// whose pixels are the game's frame size. Draws are batched into one vertex
// buffer and flushed when the texture or the clip changes. A frame the director
// skips (nothing changed) leaves the canvas as it was: the drawing buffer is kept.
// A lost context (the browser or the GPU took it away) draws nothing until it is
// restored; then the GL objects are made again and every texture is uploaded anew.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Renderer.h"

namespace plweb {

class WebGlRenderer : public eng::Renderer {
public:
    // canvasSelector names the canvas ("#canvas"). False (and *why) without WebGL.
    [[nodiscard]] bool open(const std::string& canvasSelector, std::string* why);
    ~WebGlRenderer() override;

    void beginFrame(const eng::Size& visible, float scaleX, float scaleY) override;
    void drawTexture(const eng::Texture2D* tex, const eng::Rect& srcRect, const eng::Affine& world,
                     const eng::Size& size, eng::Color4B tint) override;
    void drawRect(const eng::Affine& world, const eng::Size& size, eng::Color4B color) override;
    void drawText(const std::string& text, const eng::TextStyle& style, const eng::Affine& world,
                  const eng::Size& box, uint8_t opacity) override;
    void endFrame() override;
    // The clip is the axis-aligned bounding box of the transformed box in frame pixels.
    void pushClip(const eng::Affine& world, const eng::Size& size) override;
    void popClip() override;
    bool screenshot(const std::string& path, std::string* error) override;

    // The last frame, RGBA, row 0 at the top; false before the first frame.
    bool readPixels(std::vector<uint8_t>* rgba, int* w, int* h);
    int frameWidth() const { return w_; }
    int frameHeight() const { return h_; }
    // The largest frame side drawn (larger requests are clamped, one log line).
    static constexpr int kMaxFrameSide = 4096;

    // The context went (true) or came back (false): the browser's events, and tests.
    void contextLost(bool lost);
    bool lost() const { return lost_; }

private:
    bool makeObjects(std::string* why);
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };
    unsigned textureFor(const eng::Texture2D* tex);
    void quad(unsigned tex, float u0, float v0, float u1, float v1, const eng::Affine& world,
              const eng::Size& size, eng::Color4B tint);
    void flush();
    void applyClip();
    eng::Affine toPixels(const eng::Affine& world) const;

    std::string canvas_;
    int context_ = 0;
    unsigned program_ = 0, buffer_ = 0, white_ = 0;
    int uFrame_ = -1;
    int w_ = 0, h_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    bool inFrame_ = false, drewOnce_ = false, warnedSize_ = false, warnedClip_ = false, lost_ = false;
    // Uploads of an older generation belong to a lost context.
    unsigned generation_ = 1;
    unsigned batchTex_ = 0;
    std::vector<Vertex> batch_;
    std::vector<eng::PixelRect> clips_;
};

}  // namespace plweb

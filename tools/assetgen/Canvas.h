// An RGBA8 picture with the few anti-aliased shapes our art is made of.
// Coordinates are pixels, origin at the top-left, y down (as in the PNG).
#pragma once
#include <cstdint>
#include <vector>

namespace assetgen {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr Rgba() = default;
    constexpr Rgba(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
    Rgba withAlpha(uint8_t na) const { return {r, g, b, na}; }
    // f < 1 darkens, f > 1 lightens towards white.
    Rgba shade(float f) const;
    // Perceived brightness 0..1.
    float luma() const { return (0.299f * r + 0.587f * g + 0.114f * b) / 255.f; }
};

Rgba mix(Rgba a, Rgba b, float t);
// Hue in degrees, saturation and value 0..1.
Rgba hsv(float h, float s, float v);

class Canvas {
public:
    Canvas(int w, int h, Rgba fill = Rgba(0, 0, 0, 0));
    int width() const { return w_; }
    int height() const { return h_; }
    const std::vector<uint8_t>& pixels() const { return px_; }
    bool isOpaque() const;

    // Blends c over the pixel with coverage 0..1.
    void blend(int x, int y, Rgba c, float coverage = 1.f);
    void rect(float x, float y, float w, float h, Rgba c);
    void roundRect(float x, float y, float w, float h, float radius, Rgba c);
    // Vertical gradient from top to bottom colour.
    void roundRectGradient(float x, float y, float w, float h, float radius, Rgba top, Rgba bottom);
    void disc(float cx, float cy, float r, Rgba c);
    void ring(float cx, float cy, float r, float thickness, Rgba c);
    void triangle(float x0, float y0, float x1, float y1, float x2, float y2, Rgba c);
    void line(float x0, float y0, float x1, float y1, float thickness, Rgba c);
    // A copy with every colour multiplied by f (alpha kept).
    Canvas shaded(float f) const;
    // Draws src with its top-left at (x, y).
    void draw(const Canvas& src, int x, int y);

private:
    template <class Coverage>
    void shape(float x0, float y0, float x1, float y1, Rgba c, Coverage cov);
    int w_, h_;
    std::vector<uint8_t> px_;
};

}  // namespace assetgen

/*
 * Draws anti-aliased shapes into a buffer of RGBA bytes. For each pixel near a shape, the distance
 * from the pixel's centre to the outline becomes a coverage from 0 to 1, and blend mixes the
 * colour in by that amount. Discs, rings, triangles and lines hand a coverage function to shape(),
 * which walks their clipped bounding box; boxes have a loop of their own that fills the inside
 * quickly. Colours are stored without being multiplied by alpha, and later calls paint over
 * earlier ones.
 */
#include "tools/assetgen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace assetgen {
namespace {

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// NOLINTNEXTLINE(bugprone-incorrect-roundings): clamped to 0 .. 255 first, never negative
uint8_t to8(float v) { return uint8_t(std::min(255.f, std::max(0.f, v)) + 0.5f); }

// Signed distance from p to a rounded box with centre c, half extents h, corner radius r.
float roundBoxDist(float px, float py, float cx, float cy, float hx, float hy, float r) {
    // Symmetry folds the point into one quarter, then measures it against the box shrunk by r.
    float qx = std::fabs(px - cx) - (hx - r), qy = std::fabs(py - cy) - (hy - r);
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    // The root counts outside the shrunk box, the min term inside it. With half extents 50 and r
    // 10, a point 45 right of the centre has qx 5 and qy -40, so the result is 5 - 10 = -5: five
    // pixels inside.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

// Cross product of ab and ap: its sign tells the side of the line, and divided by the length of ab
// it is the distance to it.
float edge(float ax, float ay, float bx, float by, float px, float py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

}  // namespace

Rgba Rgba::shade(float f) const {
    if (f <= 1) return {to8(r * f), to8(g * f), to8(b * f), a};
    // Above 1 the excess is the share of the way to white: 1.2 takes a channel of 100 to 100 + 155
    // * 0.2 = 131, and 2 or more gives white.
    float t = clamp01(f - 1);
    return {to8(r + (255 - r) * t), to8(g + (255 - g) * t), to8(b + (255 - b) * t), a};
}

Rgba mix(Rgba a, Rgba b, float t) {
    return {to8(a.r + (b.r - a.r) * t), to8(a.g + (b.g - a.g) * t), to8(a.b + (b.b - a.b) * t),
            to8(a.a + (b.a - a.a) * t)};
}

Rgba hsv(float h, float s, float v) {
    // Adding 360 between two fmod calls brings negative hues into range: -30 becomes 330, then
    // 5.5, so sector 5 with f = 0.5.
    h = std::fmod(std::fmod(h, 360.f) + 360.f, 360.f) / 60.f;
    int i = int(h);
    // In each sector one channel stays at v, one at p, and the third falls along q or rises along
    // t.
    float f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    float r, g, b;
    switch (i) {
        case 0:
            r = v, g = t, b = p;
            break;
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        default:
            r = v, g = p, b = q;
            break;
    }
    return {to8(r * 255), to8(g * 255), to8(b * 255)};
}

Canvas::Canvas(int w, int h, Rgba fill) : w_(w), h_(h), px_(size_t(w) * h * 4) {
    // The buffer starts zeroed, which already is transparent black.
    if (fill.r == 0 && fill.g == 0 && fill.b == 0 && fill.a == 0) return;
    uint8_t* d = px_.data();
    for (size_t i = 0, n = size_t(w) * h; i < n; ++i, d += 4)
        d[0] = fill.r, d[1] = fill.g, d[2] = fill.b, d[3] = fill.a;
}

// Stops at the first pixel that is not fully opaque; an empty canvas counts as opaque.
bool Canvas::isOpaque() const {
    const uint8_t* d = px_.data();
    for (size_t i = 0, n = size_t(w_) * h_; i < n; ++i)
        if (d[i * 4 + 3] != 255) return false;
    return true;
}

void Canvas::blend(int x, int y, Rgba c, float coverage) {
    // Pixels off the canvas are dropped, so draw can pass any position.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    float a = c.a / 255.f * clamp01(coverage);
    if (a <= 0) return;
    uint8_t* d = &px_[(size_t(y) * w_ + x) * 4];
    if (a >= 1) {  // the common case inside a solid shape
        d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = 255;
        return;
    }
    // Past this point a is above 0, so oa is too and the divisions hold. White at half coverage on
    // an empty pixel gives keep 0 and ka 1: the colour stays pure white and only alpha is halved,
    // so no dark fringe appears.
    float keep = d[3] / 255.f * (1 - a);  // what shows through of the old pixel
    float oa = a + keep;
    float ka = a / oa, kd = keep / oa;
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): 0 .. 255, never negative
    d[0] = uint8_t(c.r * ka + d[0] * kd + 0.5f);
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): 0 .. 255, never negative
    d[1] = uint8_t(c.g * ka + d[1] * kd + 0.5f);
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): 0 .. 255, never negative
    d[2] = uint8_t(c.b * ka + d[2] * kd + 0.5f);
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): 0 .. 255, never negative
    d[3] = uint8_t(oa * 255 + 0.5f);
}

template <class Coverage>
void Canvas::shape(float x0, float y0, float x1, float y1, Rgba c, Coverage cov) {
    // Widened by a pixel because the soft edge reaches half a pixel beyond the outline, then
    // clipped to the canvas.
    int ix0 = std::max(0, int(std::floor(x0)) - 1), iy0 = std::max(0, int(std::floor(y0)) - 1);
    int ix1 = std::min(w_ - 1, int(std::ceil(x1)) + 1), iy1 = std::min(h_ - 1, int(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) blend(x, y, c, cov(x + 0.5f, y + 0.5f));
}

void Canvas::rect(float x, float y, float w, float h, Rgba c) { roundRect(x, y, w, h, 0, c); }

void Canvas::roundRect(float x, float y, float w, float h, float radius, Rgba c) {
    roundRectGradient(x, y, w, h, radius, c, c);
}

void Canvas::roundRectGradient(float x, float y, float w, float h, float radius, Rgba top, Rgba bottom) {
    float cx = x + w / 2, cy = y + h / 2;
    int iy0 = std::max(0, int(y) - 1), iy1 = std::min(h_ - 1, int(y + h) + 1);
    int ix0 = std::max(0, int(x) - 1), ix1 = std::min(w_ - 1, int(x + w) + 1);
    for (int py = iy0; py <= iy1; ++py) {
        // Taken at the row's centre and clamped, as the rim rows can lie just outside the box.
        Rgba c = mix(top, bottom, clamp01((py + 0.5f - y) / h));
        float fy = py + 0.5f;
        // Pixels between lo and hi are fully covered: fill them directly, measure only the rim.
        int lo = ix1 + 1, hi = ix1;
        // Rows at the very top and bottom keep lo above hi, an empty range, so each of their
        // pixels is measured.
        if (fy >= y + 1 && fy <= y + h - 1) {
            // Rows that cross the rounded corners must stay clear of them by the radius. For x 0,
            // width 96 and radius 26 they fill pixels 27 to 68 directly, the straight rows 1 to
            // 94.
            float inset = (fy >= y + radius + 1 && fy <= y + h - radius - 1) ? 1 : radius + 1;
            lo = std::max(ix0, int(std::ceil(x + inset - 0.5f)));
            hi = std::min(ix1, int(std::floor(x + w - inset - 0.5f)));
        }
        uint8_t* row = &px_[size_t(py) * w_ * 4];
        for (int px = ix0; px <= ix1; ++px) {
            if (px >= lo && px <= hi) {
                // Only an opaque colour may overwrite the pixel; others still have to be mixed
                // with what is there.
                if (c.a == 255) {
                    uint8_t* d = row + px * 4;
                    d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = 255;
                } else {
                    blend(px, py, c);
                }
                continue;
            }
            blend(px, py, c, clamp01(0.5f - roundBoxDist(px + 0.5f, fy, cx, cy, w / 2, h / 2, radius)));
        }
    }
}

void Canvas::disc(float cx, float cy, float r, Rgba c) {
    shape(cx - r, cy - r, cx + r, cy + r, c,
          [&](float px, float py) { return clamp01(r + 0.5f - std::hypot(px - cx, py - cy)); });
}

void Canvas::ring(float cx, float cy, float r, float thickness, Rgba c) {
    shape(cx - r, cy - r, cx + r, cy + r, c, [&](float px, float py) {
        // r is the outer radius, so the middle of the band lies half a thickness further in.
        float d = std::fabs(std::hypot(px - cx, py - cy) - (r - thickness / 2));
        return clamp01(thickness / 2 + 0.5f - d);
    });
}

void Canvas::triangle(float x0, float y0, float x1, float y1, float x2, float y2, Rgba c) {
    float area = edge(x0, y0, x1, y1, x2, y2);
    // Three points in a line cover nothing. This also rules out sides of length 0, by which the
    // distances below are divided.
    if (area == 0) return;
    // Makes the inside positive for either order of the corners.
    float sign = area > 0 ? 1.f : -1.f;
    float l0 = std::hypot(x1 - x0, y1 - y0), l1 = std::hypot(x2 - x1, y2 - y1),
          l2 = std::hypot(x0 - x2, y0 - y2);
    shape(std::min({x0, x1, x2}), std::min({y0, y1, y2}), std::max({x0, x1, x2}), std::max({y0, y1, y2}), c,
          [&](float px, float py) {
              float d0 = sign * edge(x0, y0, x1, y1, px, py) / l0;
              float d1 = sign * edge(x1, y1, x2, y2, px, py) / l1;
              float d2 = sign * edge(x2, y2, x0, y0, px, py) / l2;
              // The nearest side decides, which softens all three edges alike.
              return clamp01(std::min({d0, d1, d2}) + 0.5f);
          });
}

void Canvas::line(float x0, float y0, float x1, float y1, float thickness, Rgba c) {
    float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy, r = thickness / 2;
    shape(std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r, c,
          [&](float px, float py) {
              // The closest point on the segment, held between its ends, which gives round caps; a
              // line of length 0 becomes a dot.
              float t = len2 > 0 ? clamp01(((px - x0) * dx + (py - y0) * dy) / len2) : 0;
              return clamp01(r + 0.5f - std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)));
          });
}

// Unlike Rgba::shade, a factor above 1 multiplies here too and stops at 255 instead of moving
// towards white.
Canvas Canvas::shaded(float f) const {
    Canvas out = *this;
    for (size_t i = 0; i < out.px_.size(); i += 4)
        for (int k = 0; k < 3; ++k) out.px_[i + k] = to8(out.px_[i + k] * f);
    return out;
}

void Canvas::draw(const Canvas& src, int x, int y) {
    for (int sy = 0; sy < src.h_; ++sy)
        for (int sx = 0; sx < src.w_; ++sx) {
            const uint8_t* s = &src.px_[(size_t(sy) * src.w_ + sx) * 4];
            // Goes through blend, so transparent parts of src leave the picture below unchanged.
            blend(x + sx, y + sy, Rgba(s[0], s[1], s[2], s[3]));
        }
}

}  // namespace assetgen

// The contract every drawing backend implements. The director walks the visible
// node tree in draw order and hands each drawable node's world transform here.
// Coordinates are design units, y up, origin at the bottom-left of the visible area.
#pragma once
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Types.h"

namespace eng {

class Texture2D;

struct TextStyle {
    float fontSize = 24;
    Color3B color;
    // 0 left, 1 centre, 2 right (horizontal); the box is the node's content size.
    int hAlign = 1;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // visible: design size of the visible canvas; scaleX/scaleY: pixels per design unit.
    virtual void beginFrame(const Size& visible, float scaleX, float scaleY) = 0;
    // A texture (or sub-rectangle in texture pixels) drawn into the box (0,0)-(size) under world.
    virtual void drawTexture(const Texture2D* tex, const Rect& srcRect, const Affine& world, const Size& size,
                             Color4B tint) = 0;
    virtual void drawRect(const Affine& world, const Size& size, Color4B color) = 0;
    virtual void drawText(const std::string& text, const TextStyle& style, const Affine& world,
                          const Size& box, uint8_t opacity) = 0;
    virtual void endFrame() = 0;
    // True while the backend draws something of its own that moves (an overlay):
    // the director then draws the frame even when the scene did not change.
    virtual bool wantsFrame() { return false; }
    // False for a backend that keeps nothing of what it is handed (no pixels, no
    // counts): the director then skips the walk over the tree.
    virtual bool drawsAnything() const { return true; }
    // Later draws show only inside the box (0,0)-(size) under world, intersected with
    // the clip already in force, until the matching popClip. Backends without pixels
    // ignore clips. A frame starts unclipped.
    virtual void pushClip(const Affine& world, const Size& size) {
        (void)world;
        (void)size;
    }
    virtual void popClip() {}
    // Writes the last frame as PNG; false (and a reason) where the backend has no pixels.
    virtual bool screenshot(const std::string& path, std::string* error) {
        if (error) *error = "this backend has no pixels";
        (void)path;
        return false;
    }
    // Size of a text run for layout; backends without fonts estimate.
    virtual Size measureText(const std::string& text, float fontSize) {
        return Size(0.6f * fontSize * static_cast<float>(text.size()), fontSize * 1.2f);
    }
};

// A clip in target pixels: the pixels whose centres lie inside the box `size` placed by
// `toPixels`, within a w x h target and within `outer` when there is one. A box that is
// not a number clips everything away.
struct PixelRect {
    int x, y, w, h;
};
inline PixelRect clipPixels(const Affine& toPixels, const Size& size, int w, int h, const PixelRect* outer) {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (Vec2 c : {Vec2(0, 0), Vec2(size.width, 0), Vec2(0, size.height), Vec2(size.width, size.height)}) {
        Vec2 q = toPixels.apply(c);
        minX = first ? q.x : std::min(minX, q.x);
        maxX = first ? q.x : std::max(maxX, q.x);
        minY = first ? q.y : std::min(minY, q.y);
        maxY = first ? q.y : std::max(maxY, q.y);
        first = false;
    }
    auto edge = [](float v, int hi) {
        if (!(v == v)) return 0;
        return static_cast<int>(std::clamp(std::ceil(v - 0.5f), 0.f, static_cast<float>(hi)));
    };
    int x0 = edge(minX, w), x1 = edge(maxX, w), y0 = edge(minY, h), y1 = edge(maxY, h);
    if (outer) {
        x0 = std::max(x0, outer->x);
        y0 = std::max(y0, outer->y);
        x1 = std::min(x1, outer->x + outer->w);
        y1 = std::min(y1, outer->y + outer->h);
    }
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace eng

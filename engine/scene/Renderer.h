// The contract every drawing backend implements. The director walks the visible
// node tree in draw order and hands each drawable node's world transform here.
// Coordinates are design units, y up, origin at the bottom-left of the visible area.
#pragma once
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

}  // namespace eng

/*
 * Draws a solid rectangle of the node's content size, its alpha scaled by the opacity handed down
 * the tree.
 */
#include "engine/scene/Sprite.h"

namespace eng {

RefPtr<ColorRect> ColorRect::create(const Color4B& color, const Size& size) {
    RefPtr<ColorRect> r(new ColorRect());
    r->init();
    r->fill_ = color;
    r->setContentSize(size);
    return r;
}

void ColorRect::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    Color4B c = fill_;
    // Integer scaling that rounds down: alpha 128 at opacity 128 gives 16384 / 255 = 64.
    c.a = static_cast<uint8_t>(static_cast<unsigned>(c.a) * opacity / 255);
    r.drawRect(world, getContentSize(), c);
}

RefPtr<Node> ColorRect::cloneSelf() const {
    RefPtr<ColorRect> r(new ColorRect());
    copyNodeProps(r.get());
    r->fill_ = fill_;
    return r;
}

}  // namespace eng

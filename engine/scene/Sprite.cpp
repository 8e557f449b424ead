/*
 * Draws a texture stretched over the node's content box, tinted by the node's colour and opacity.
 * Every way of setting a texture ends in the pointer overload of setTexture, which also resizes
 * the node to the texture's pixels. Drawing then reads that size, so a size set later scales the
 * picture.
 */
#include "engine/scene/Sprite.h"

#include "engine/assets/Image.h"
#include "engine/assets/TextureCache.h"

namespace eng {

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

RefPtr<Sprite> Sprite::create() {
    RefPtr<Sprite> s(new Sprite());
    s->init();
    return s;
}

RefPtr<Sprite> Sprite::create(const std::string& file) {
    RefPtr<Sprite> s = create();
    s->setTexture(file);  // a missing file leaves an empty sprite (the cache logs it)
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* tex) {
    RefPtr<Sprite> s = create();
    s->setTexture(tex);
    return s;
}

void Sprite::setTexture(Texture2D* tex) {
    if (tex != texture_.get()) noteChange();
    texture_ = tex;
    file_.clear();
    // A null texture keeps the old content size.
    if (tex)
        setContentSize(
            Size(static_cast<float>(tex->getPixelsWide()), static_cast<float>(tex->getPixelsHigh())));
}

bool Sprite::setTexture(const std::string& file) {
    Texture2D* tex = TextureCache::getInstance().addImage(file);
    if (!tex) return false;  // the cache has logged it, once per file
    setTexture(tex);
    // Must follow the call above, which clears file_.
    file_ = file;
    return true;
}

void Sprite::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    if (!texture_) return;
    const Size& size = getContentSize();
    Rect src(0, 0, static_cast<float>(texture_->getPixelsWide()),
             static_cast<float>(texture_->getPixelsHigh()));
    Affine w = world;
    if (flipX_ || flipY_) {
        // Mirror inside the content box.
        Affine m;
        if (flipX_) {
            m.a = -1;
            // With width 100, x = 30 lands at -30 + 100 = 70, so the box maps onto itself.
            m.tx = size.width;
        }
        if (flipY_) {
            m.d = -1;
            m.ty = size.height;
        }
        w = world * m;
    }
    const Color3B& c = getColor();
    r.drawTexture(texture_.get(), src, w, size, Color4B(c.r, c.g, c.b, opacity));
}

RefPtr<Node> Sprite::cloneSelf() const {
    RefPtr<Sprite> s(new Sprite());
    copyNodeProps(s.get());
    // Assigned directly, since setTexture would replace the copied content size and clear file_.
    // The clone shares the texture.
    s->texture_ = texture_;
    s->file_ = file_;
    s->flipX_ = flipX_;
    s->flipY_ = flipY_;
    return s;
}

}  // namespace eng

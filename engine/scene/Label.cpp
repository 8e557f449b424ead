/*
 * Draws a string in the node's content box; clones take the text and its style along with the
 * common node properties.
 */
#include "engine/scene/Sprite.h"

namespace eng {

RefPtr<Label> Label::create(const std::string& text, float fontSize) {
    RefPtr<Label> l(new Label());
    l->init();
    l->setAnchorPoint(Vec2(0.5f, 0.5f));
    l->text_ = text;
    // Zero, negative and NaN sizes fail the comparison and become 24.
    l->style_.fontSize = fontSize > 0 ? fontSize : 24;
    return l;
}

void Label::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    if (text_.empty()) return;
    r.drawText(text_, style_, world, getContentSize(), opacity);
}

RefPtr<Node> Label::cloneSelf() const {
    RefPtr<Label> l(new Label());
    copyNodeProps(l.get());
    l->text_ = text_;
    l->style_ = style_;
    return l;
}

}  // namespace eng

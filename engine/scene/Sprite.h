// A textured quad. A sprite without a texture draws nothing (a missing image
// leaves an empty sprite rather than a crash).
#pragma once
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"

namespace eng {

class Texture2D;

class Sprite : public Node {
public:
    static RefPtr<Sprite> create();
    // Image file through the texture cache; logs and yields an empty sprite when missing.
    static RefPtr<Sprite> create(const std::string& file);
    static RefPtr<Sprite> createWithTexture(Texture2D* tex);

    void setTexture(Texture2D* tex);
    // Loads through the texture cache; false (and a log line) when it fails.
    bool setTexture(const std::string& file);
    Texture2D* getTexture() const { return texture_.get(); }
    // File the texture came from ("" for none or bytes).
    const std::string& getFile() const { return file_; }
    void setFlippedX(bool f) {
        if (f != flipX_) noteChange();
        flipX_ = f;
    }
    void setFlippedY(bool f) {
        if (f != flipY_) noteChange();
        flipY_ = f;
    }

    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;
    const char* className() const override { return "Sprite"; }

protected:
    Sprite();
    RefPtr<Node> cloneSelf() const override;

private:
    RefPtr<Texture2D> texture_;
    std::string file_;
    bool flipX_ = false, flipY_ = false;
};

// A filled rectangle of the content size (scene files' "Shape").
class ColorRect : public Node {
public:
    static RefPtr<ColorRect> create(const Color4B& color, const Size& size);
    void setFillColor(const Color4B& c) {
        if (!(c == fill_)) noteChange();
        fill_ = c;
    }
    const Color4B& getFillColor() const { return fill_; }
    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;
    const char* className() const override { return "ColorRect"; }

protected:
    ColorRect() = default;
    RefPtr<Node> cloneSelf() const override;

private:
    Color4B fill_;
};

// Plain text in the node's content box (scene files' "Label").
class Label : public Node {
public:
    static RefPtr<Label> create(const std::string& text, float fontSize = 24);
    void setString(const std::string& s) {
        if (s == text_) return;
        text_ = s;
        noteChange();
    }
    const std::string& getString() const { return text_; }
    // Mutable access counts as a change: the caller is about to restyle.
    TextStyle& style() {
        noteChange();
        return style_;
    }
    const TextStyle& style() const { return style_; }
    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;
    const char* className() const override { return "Label"; }

protected:
    Label() = default;
    RefPtr<Node> cloneSelf() const override;

private:
    std::string text_;
    TextStyle style_;
};

}  // namespace eng

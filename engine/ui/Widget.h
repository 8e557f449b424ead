// UI widgets loaded from scene files: buttons, text-atlas labels, loading bars,
// scroll views and panels.
#pragma once
#include <functional>
#include <string>

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Sprite.h"

namespace eng {
namespace ui {

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using ccWidgetTouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    void setTouchEnabled(bool e);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setBright(bool b) {
        if (b != bright_) noteChange();
        bright_ = b;
    }
    bool isBright() const { return bright_; }
    void setEnabled(bool e) {
        if (e != enabled_) noteChange();
        enabled_ = e;
    }
    bool isEnabled() const { return enabled_; }
    void setSwallowTouches(bool s);
    bool isSwallowTouches() const { return swallow_; }
    void addTouchEventListener(ccWidgetTouchCallback cb) { touchCb_ = std::move(cb); }
    // Content box in world space contains the point (design units).
    bool hitTest(const Vec2& worldPoint) const;
    bool isHighlighted() const { return highlighted_; }
    // Ends the current press without ENDED: the release reports CANCELED.
    void cancelPress();
    // Reports BEGAN then ENDED, as a tap on it would (a key standing for the widget);
    // false, reporting nothing, while a tap could not reach it (untouchable, disabled,
    // hidden or not running).
    bool activate();

    void onEnter() override;
    void onExit() override;
    const char* className() const override { return "Widget"; }

protected:
    Widget() = default;
    ~Widget() override;
    void copyWidgetProps(Widget* to) const;
    virtual void onPressStateChanged() {}
    bool ancestorsVisible() const;
    // Inside every clipping ancestor (a point scrolled out of view hits nothing).
    bool insideClippingAncestors(const Vec2& worldPoint) const;

    // Touch handling behind the listener; a widget that wants more overrides these.
    virtual bool handleTouchBegan(Touch* t);
    virtual void handleTouchMoved(Touch* t);
    virtual void handleTouchEnded(Touch* t);
    virtual void handleTouchCancelled(Touch* t);
    // A child widget's touch passed up the tree (a scroll view takes over drags
    // that start on its buttons). The default passes it further up.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* t);
    void setHighlighted(bool h);
    void fire(TouchEventType type);
    void passToParent(TouchEventType type, Widget* sender, Touch* t);
    void addListener();
    void dropListener();

    bool touchEnabled_ = false, bright_ = true, enabled_ = true, swallow_ = true;
    bool highlighted_ = false;
    bool pressCancelled_ = false;
    ccWidgetTouchCallback touchCb_;
    RefPtr<EventListenerTouchOneByOne> listener_;
};

class Button : public Widget {
public:
    // An empty name means no image for that state.
    static RefPtr<Button> create(const std::string& normal = "", const std::string& pressed = "",
                                 const std::string& disabled = "");
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled);
    void setPressedActionEnabled(bool e) { zoomOnPress_ = e; }
    bool isPressedActionEnabled() const { return zoomOnPress_; }
    void setTitleText(const std::string& t) {
        if (t != title_) noteChange();
        title_ = t;
    }
    const std::string& getTitleText() const { return title_; }
    void setTitleFontSize(float s) {
        noteChange();
        titleSize_ = s;
    }
    void setTitleColor(const Color3B& c) {
        noteChange();
        titleColor_ = c;
    }
    const std::string& getNormalFile() const { return files_[0]; }

    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;
    const char* className() const override { return "Button"; }

protected:
    Button() = default;
    RefPtr<Node> cloneSelf() const override;
    void onPressStateChanged() override;

private:
    std::string files_[3];
    RefPtr<Texture2D> tex_[3];
    bool zoomOnPress_ = false;
    bool zoomed_ = false;
    float unzoomedX_ = 1, unzoomedY_ = 1;
    std::string title_;
    float titleSize_ = 28;
    Color3B titleColor_;
};

// Digits drawn from a character map image: itemWidth × itemHeight cells starting at startChar.
class TextAtlas : public Widget {
public:
    static RefPtr<TextAtlas> create(const std::string& text = "", const std::string& charMapFile = "",
                                    int itemWidth = 0, int itemHeight = 0,
                                    const std::string& startChar = "0");
    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startChar);
    void setString(const std::string& s);
    const std::string& getString() const { return text_; }
    const std::string& getCharMapFile() const { return mapFile_; }
    // The widest the label may be (0: no limit). A longer text is drawn smaller, cells
    // shrunk evenly and centred on the line, so the content box never grows past it.
    void setMaxWidth(float w);
    float getMaxWidth() const { return maxW_; }
    int getItemWidth() const { return itemW_; }
    // How many characters fit the limit when drawn no smaller than minScale.
    size_t capacity(float minScale) const;

    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;
    const char* className() const override { return "TextAtlas"; }

protected:
    TextAtlas() = default;
    RefPtr<Node> cloneSelf() const override;

private:
    void updateSize();
    std::string text_, mapFile_, start_ = "0";
    int itemW_ = 0, itemH_ = 0;
    float maxW_ = 0;
    RefPtr<Texture2D> tex_;
};

class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };
    static RefPtr<LoadingBar> create(const std::string& texture = "", float percent = 0);
    void loadTexture(const std::string& file);
    // Clamped to 0..100.
    void setPercent(float p);
    float getPercent() const { return percent_; }
    void setDirection(Direction d) {
        if (d != dir_) noteChange();
        dir_ = d;
    }
    const std::string& getFile() const { return file_; }

    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;
    const char* className() const override { return "LoadingBar"; }

protected:
    LoadingBar() = default;
    RefPtr<Node> cloneSelf() const override;

private:
    std::string file_;
    RefPtr<Texture2D> tex_;
    float percent_ = 0;
    Direction dir_ = Direction::LEFT;
};

// A coloured full-size background with opacity; also a plain container.
class Layout : public Widget {
public:
    static RefPtr<Layout> create();
    void setBackGroundColor(const Color3B& c) {
        noteChange();
        bg_ = c;
    }
    void setBackGroundColorOpacity(uint8_t o) {
        noteChange();
        bgOpacity_ = o;
    }
    void setBackGroundColorType(bool solid) {
        noteChange();
        solid_ = solid;
    }
    const Color3B& getBackGroundColor() const { return bg_; }
    uint8_t getBackGroundColorOpacity() const { return bgOpacity_; }
    void setClippingEnabled(bool c) {
        noteChange();
        clip_ = c;
    }
    bool isClippingEnabled() const { return clip_; }
    bool clipsChildren() const override { return clip_; }
    bool isBackGroundColorSolid() const { return solid_; }

    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;
    const char* className() const override { return "Panel"; }

protected:
    Layout() = default;
    RefPtr<Node> cloneSelf() const override;
    Color3B bg_{0, 0, 0};
    uint8_t bgOpacity_ = 0;
    bool solid_ = false, clip_ = false;
};
using Panel = Layout;

// A clipped viewport over an inner container that follows drags.
class ScrollView : public Layout {
public:
    enum class Direction { VERTICAL, HORIZONTAL, BOTH };
    static RefPtr<ScrollView> create();
    void setDirection(Direction d) { dir_ = d; }
    Direction getDirection() const { return dir_; }
    void setInnerContainerSize(const Size& s);
    Size getInnerContainerSize() const;
    Layout* getInnerContainer() const { return inner_.get(); }
    // Offset of the inner container, clamped so the content covers the view.
    void setInnerContainerPosition(const Vec2& p);
    Vec2 getInnerContainerPosition() const;
    void scrollToTop();
    void scrollToBottom();
    void setBounceEnabled(bool b) { bounce_ = b; }
    // Moves the content by a drag delta (node space) along the allowed axes, clamped.
    void scrollBy(const Vec2& delta);
    // Children added to a scroll view go into its inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int z) override;
    void addChild(Node* child, int z, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    // Looks among the content (the inner container's children), as the screens expect.
    Node* getChildByName(const std::string& name) const;
    void setContentSize(const Size& s) override;

    const char* className() const override { return "ScrollView"; }

    // Drag distance (design units) after which a press on a child turns into scrolling.
    static constexpr float kScrollThreshold = 10;

protected:
    ScrollView();
    RefPtr<Node> cloneSelf() const override;
    bool handleTouchBegan(Touch* t) override;
    void handleTouchMoved(Touch* t) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* t) override;

private:
    void makeInner();
    void dragTo(Touch* t, Widget* pressed);
    RefPtr<Layout> inner_;
    Size innerWanted_;
    Direction dir_ = Direction::VERTICAL;
    bool bounce_ = false;
    bool scrolling_ = false;  // the current touch has moved past the threshold
};

}  // namespace ui
}  // namespace eng

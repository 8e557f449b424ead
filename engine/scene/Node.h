// The scene-graph node: children ordered by z-order then arrival, transform,
// opacity cascading to children, visibility, actions, schedules and names.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class Action;
class Renderer;

class Node : public Ref {
public:
    static RefPtr<Node> create();
    virtual bool init() { return true; }

    // --- tree
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Detaches and releases; cleanup stops the child's actions and schedules.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    void removeChildByName(const std::string& name, bool cleanup = true);
    Node* getParent() const { return parent_; }
    // Children sorted for drawing: z-order ascending, equal z in arrival order.
    const std::vector<RefPtr<Node>>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    // Direct child by name.
    Node* getChildByName(const std::string& name) const;
    // Depth-first search of the whole subtree (self excluded), first match in child order.
    Node* findByName(const std::string& name) const;
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return zOrder_; }
    void setName(const std::string& n) { name_ = n; }
    const std::string& getName() const { return name_; }
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }
    bool isRunning() const { return running_; }
    // The scene at the root of this node's tree, or null.
    Node* getRootNode();

    // --- geometry (parent space, design units)
    virtual void setPosition(const Vec2& p) {
        if (p == pos_) return;
        pos_ = p;
        dirty();
    }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return pos_; }
    float getPositionX() const { return pos_.x; }
    float getPositionY() const { return pos_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, pos_.y)); }
    void setPositionY(float y) { setPosition(Vec2(pos_.x, y)); }
    void setAnchorPoint(const Vec2& a) {
        if (a == anchor_) return;
        anchor_ = a;
        dirty();
    }
    const Vec2& getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(const Size& s) {
        if (s == size_) return;
        size_ = s;
        dirty();
    }
    const Size& getContentSize() const { return size_; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy) {
        if (sx == scaleX_ && sy == scaleY_) return;
        scaleX_ = sx;
        scaleY_ = sy;
        dirty();
    }
    void setScaleX(float s) { setScale(s, scaleY_); }
    void setScaleY(float s) { setScale(scaleX_, s); }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise positive (as screens expect).
    void setRotation(float deg) {
        if (deg == rotation_) return;
        rotation_ = deg;
        dirty();
    }
    float getRotation() const { return rotation_; }
    void setVisible(bool v) {
        if (v != visible_) noteTreeChange();
        visible_ = v;
    }
    bool isVisible() const { return visible_; }
    // Opacity 0..255; children multiply by their parent's displayed opacity.
    void setOpacity(uint8_t o) {
        if (o != opacity_) noteChange();
        opacity_ = o;
    }
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const;
    void setColor(const Color3B& c) {
        if (!(c == color_)) noteChange();
        color_ = c;
    }
    const Color3B& getColor() const { return color_; }

    // Node space -> parent space (includes anchor offset, scale, rotation, position).
    Affine getNodeToParentTransform() const;
    Affine getNodeToWorldTransform() const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    // Axis-aligned box of the content in parent space.
    Rect getBoundingBox() const;
    // World position of the anchor point.
    Vec2 getWorldPosition() const { return convertToWorldSpaceAR(Vec2()); }

    // --- actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- schedules (run only while the node is in the running scene and not paused)
    // update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    using SchedCallback = std::function<void(float)>;
    // interval 0 = every frame; repeat = extra runs after the first (-1 for ever).
    void schedule(SchedCallback cb, const std::string& key, float interval = 0, int repeat = -1,
                  float delay = 0);
    void scheduleOnce(SchedCallback cb, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Pause / resume this node's actions and schedules.
    void pause();
    void resume();

    // --- lifecycle hooks (called by the tree as the node enters/leaves the running scene)
    virtual void onEnter();
    virtual void onExit();
    // Stop actions and schedules, recursively.
    virtual void cleanup();

    // --- drawing
    // Draws self; the director calls it between negative-z and non-negative-z children.
    virtual void draw(Renderer& r, const Affine& world, uint8_t opacity) {
        (void)r;
        (void)world;
        (void)opacity;
    }
    // True when this node and its subtree are drawn only inside its content box.
    virtual bool clipsChildren() const { return false; }
    // Class name for tools (dump tree); subclasses override.
    virtual const char* className() const { return "Node"; }
    // A deep copy of this node and its subtree (scene-file prototypes). Actions and
    // schedules are not copied. Subclasses override cloneSelf().
    RefPtr<Node> clone() const;

    // --- change tracking
    // Bumped by everything that can change a drawn picture (a property, the tree,
    // a drawable's content); the director draws a frame only when it moved.
    // Main thread only, like every other node call.
    static unsigned long changeCount() { return changes_; }
    // A change under a hidden node, or of a node outside the running scene, shows
    // nothing: a looping timeline on a hidden stage must not redraw the window.
    // Showing the node later is a tree change of its own.
    void noteChange() const {
        if (isShownInRunningTree()) ++changes_;
    }
    bool isShownInRunningTree() const;
    // Bumped only when the shape of the tree or what is eligible for input can
    // change: children added, removed or reordered, shown or hidden, entering or
    // leaving the running scene. The event dispatcher keeps its order until then.
    static unsigned long treeChangeCount() { return treeChanges_; }
    static void noteTreeChange() {
        ++treeChanges_;
        ++changes_;
    }

protected:
    Node();
    ~Node() override;
    virtual RefPtr<Node> cloneSelf() const;
    void copyNodeProps(Node* to) const;
    void dirty() {
        transformDirty_ = true;
        noteChange();
    }

private:
    friend class Director;
    void sortChildren() const;
    void exitTree();
    void setParent(Node* p) { parent_ = p; }

    Node* parent_ = nullptr;
    mutable std::vector<RefPtr<Node>> children_;
    mutable bool childrenDirty_ = false;
    int zOrder_ = 0;
    unsigned arrival_ = 0;
    unsigned nextArrival_ = 0;
    std::string name_;
    int tag_ = -1;
    Vec2 pos_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool running_ = false;
    bool paused_ = false;
    bool inExit_ = false;  // onExit is running: a removal from inside it must not call it again
    mutable bool transformDirty_ = true;
    mutable Affine transform_;
    static inline unsigned long changes_ = 0, treeChanges_ = 0;
};

// A node shaped to the visible canvas (anchored at the bottom-left).
class Layer : public Node {
public:
    static RefPtr<Layer> create();
    bool init() override;
    const char* className() const override { return "Layer"; }

protected:
    RefPtr<Node> cloneSelf() const override;
};

// The root of a running tree.
class Scene : public Node {
public:
    static RefPtr<Scene> create();
    bool init() override;
    const char* className() const override { return "Scene"; }
};

}  // namespace eng

// Tree edits are safe while a traversal runs: lifecycle walks iterate over a
// snapshot of the children and every call out holds a RefPtr to its node.
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979323846f;
Scheduler& scheduler() { return *Director::getInstance()->getScheduler(); }
ActionManager& actions() { return *Director::getInstance()->getActionManager(); }
}  // namespace

Node::Node() = default;

Node::~Node() {
    // Children go with us; they must not point back at a dead parent.
    for (auto& c : children_) c->parent_ = nullptr;
    // cleanup leaves event listeners alone, so a removed node keeps its own until this point.
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
}

RefPtr<Node> Node::create() {
    RefPtr<Node> n(new Node());
    n->init();
    return n;
}

// --- tree

void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    // Passes the child's current name on, because the three-argument form overwrites it.
    addChild(child, localZOrder, child ? child->name_ : std::string());
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) {
        log("Node::addChild: null child ignored (parent \"%s\")", name_.c_str());
        return;
    }
    // A child is not moved implicitly: it has to leave its old parent before it can be added here.
    if (child == this || child->parent_) {
        log("Node::addChild: \"%s\" already has a parent; remove it first", child->name_.c_str());
        return;
    }
    // The child has no parent at this point, so it can only be above us as the root of our own
    // tree; the walk up finds that case.
    for (Node* p = parent_; p; p = p->parent_) {
        if (p == child) {
            log("Node::addChild: \"%s\" is an ancestor; cycle refused", child->name_.c_str());
            return;
        }
    }
    // Keeps the child alive through onEnter, which may remove it again.
    RefPtr<Node> hold(child);
    child->zOrder_ = localZOrder;
    child->name_ = name;
    child->arrival_ = nextArrival_++;
    child->parent_ = this;
    // Appending in order (the common case, and every clone) keeps the list sorted.
    if (!children_.empty() && children_.back()->zOrder_ > localZOrder) childrenDirty_ = true;
    children_.push_back(hold);
    noteTreeChange();
    // Comes last, when the parent link, the list and the arrival number agree, because onEnter may
    // walk or edit the tree.
    if (running_) child->onEnter();
}

void Node::removeChild(Node* child, bool cleanupChild) {
    // A null child or one that belongs to another parent is ignored without a log line.
    if (!child || child->parent_ != this) return;
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const RefPtr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return;
    RefPtr<Node> hold(child);  // alive until we return, even if the caller was its last owner
    // Out of the running tree now, released after the frame: the code that removed
    // it (often its own callback, or one of its children's) may still be running.
    if (child->running_) Director::getInstance()->releaseAfterFrame(child);
    // A child already inside its exit walk is not sent through it again, so an onExit that calls
    // removeFromParent does not recurse.
    if (child->running_ && !child->inExit_) child->exitTree();
    if (cleanupChild) child->cleanup();
    // onExit may have edited the list: look again.
    it = std::find_if(children_.begin(), children_.end(),
                      [child](const RefPtr<Node>& c) { return c.get() == child; });
    // A nested removal made during onExit has already erased the child, and then nothing is left
    // to do. Otherwise the parent link is cut only now, so onExit and cleanup still see the node
    // in its place.
    if (it != children_.end()) {
        child->parent_ = nullptr;
        children_.erase(it);
        noteTreeChange();
    }
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanupChildren) {
    // A copy, since removeChild edits children_. A child that another one's onExit already removed
    // fails the parent test and is skipped; children added meanwhile stay.
    std::vector<RefPtr<Node>> old = children_;
    for (auto& c : old) removeChild(c.get(), cleanupChildren);
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanupSelf) {
    if (parent_) parent_->removeChild(this, cleanupSelf);
}

void Node::removeChildByName(const std::string& name, bool cleanupChild) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanupChild);
}

void Node::sortChildren() const {
    if (!childrenDirty_) return;
    // std::sort is not stable, so the arrival number decides between equal z values. Children with
    // (z, arrival) of (0, 3), (-1, 4) and (0, 1) end up as (-1, 4), (0, 1), (0, 3).
    std::sort(children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

const std::vector<RefPtr<Node>>& Node::getChildren() const {
    sortChildren();
    return children_;
}

// Looks at direct children only; when names repeat, the first in drawing order wins.
Node* Node::getChildByName(const std::string& name) const {
    for (auto& c : getChildren())
        if (c->name_ == name) return c.get();
    return nullptr;
}

// Searches depth first and does not test the node itself. A child's whole subtree comes before its
// next sibling, so a deep match under the first child beats a direct second child.
Node* Node::findByName(const std::string& name) const {
    for (auto& c : getChildren()) {
        if (c->name_ == name) return c.get();
        if (Node* n = c->findByName(name)) return n;
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    // Setting the same z keeps the child's place among its equals.
    if (zOrder_ == z) return;
    zOrder_ = z;
    noteTreeChange();
    if (parent_) {
        // A reordered child goes after its new equals.
        arrival_ = parent_->nextArrival_++;
        parent_->childrenDirty_ = true;
    }
}

Node* Node::getRootNode() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    // Null when the topmost node is not a Scene, as in a tree that has not been put into one.
    return dynamic_cast<Scene*>(n);
}

// --- geometry

uint8_t Node::getDisplayedOpacity() const {
    unsigned o = opacity_;
    // Each step rounds down: opacity 200 under a parent at 128 gives 25600 / 255 = 100.
    for (const Node* p = parent_; p; p = p->parent_) o = o * p->opacity_ / 255;
    return static_cast<uint8_t>(o);
}

Affine Node::getNodeToParentTransform() const {
    // Rebuilt only when marked dirty, so code that changes position, anchor, size, scale or
    // rotation must set the flag or the old matrix is returned.
    if (transformDirty_) {
        float rad = rotation_ * kPi / 180.0f;
        float cs = std::cos(rad), sn = std::sin(rad);
        Affine t;
        // Clockwise rotation in a y-up space.
        t.a = scaleX_ * cs;
        // At 90 degrees and scale 1, (a, b) is (0, -1): the node's x axis points down.
        t.b = -scaleX_ * sn;
        t.c = scaleY_ * sn;
        t.d = scaleY_ * cs;
        float ax = anchor_.x * size_.width, ay = anchor_.y * size_.height;
        // Chooses the translation that puts the anchor point on pos_. An unrotated 100x50 node
        // with anchor (0.5, 0.5) at (200, 100) gets its origin at (150, 75).
        t.tx = pos_.x - (t.a * ax + t.c * ay);
        t.ty = pos_.y - (t.b * ax + t.d * ay);
        transform_ = t;
        transformDirty_ = false;
    }
    return transform_;
}

Affine Node::getNodeToWorldTransform() const {
    Affine t = getNodeToParentTransform();
    // The parent goes on the left, so the node's own transform applies first and the ancestors'
    // follow outwards.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToWorldSpace(const Vec2& p) const { return getNodeToWorldTransform().apply(p); }

Vec2 Node::convertToNodeSpace(const Vec2& p) const { return getNodeToWorldTransform().inverse().apply(p); }

Vec2 Node::convertToWorldSpaceAR(const Vec2& p) const {
    // Here p is measured from the anchor point: for a 100x50 node anchored at its middle, (0, 0)
    // means the local point (50, 25).
    return convertToWorldSpace(p + Vec2(anchor_.x * size_.width, anchor_.y * size_.height));
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& p) const {
    return convertToNodeSpace(p) - Vec2(anchor_.x * size_.width, anchor_.y * size_.height);
}

Rect Node::getBoundingBox() const {
    Affine t = getNodeToParentTransform();
    // All four corners are needed because rotation can make any of them the extreme one. A 100x50
    // node turned by 90 degrees gives a box 50 wide and 100 high, in the parent's coordinates.
    Vec2 c[4] = {t.apply({0, 0}), t.apply({size_.width, 0}), t.apply({0, size_.height}),
                 t.apply({size_.width, size_.height})};
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (auto& v : c) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// --- actions

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action ignored on \"%s\"", name_.c_str());
        return nullptr;
    }
    // An action given to a node outside the running tree, or to a paused one, is added paused;
    // onEnter or resume sets it going.
    actions().addAction(action, this, !running_ || paused_);
    return action;
}

void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actions().removeAction(action); }
void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions().getActionByTag(tag, const_cast<Node*>(this)); }
size_t Node::getNumberOfRunningActions() const {
    return actions().getNumberOfRunningActionsInTarget(const_cast<Node*>(this));
}

// --- schedules

void Node::scheduleUpdate() {
    scheduler().scheduleUpdate(this);
    if (paused_) scheduler().pauseTarget(this);  // everything else of ours is paused already
}
void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::schedule(SchedCallback cb, const std::string& key, float interval, int repeat, float delay) {
    // Starts paused under the same condition as an action, and is released by the same
    // resumeTarget calls.
    scheduler().schedule(std::move(cb), this, key, interval, repeat, delay, !running_ || paused_);
}

void Node::scheduleOnce(SchedCallback cb, float delay, const std::string& key) {
    schedule(std::move(cb), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(key, this); }

void Node::unscheduleAllCallbacks() { scheduler().unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const {
    return scheduler().isScheduled(key, const_cast<Node*>(this));
}

void Node::pause() {
    paused_ = true;
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
}

void Node::resume() {
    paused_ = false;
    // Outside the running tree only the flag is cleared; onEnter resumes the schedules and actions
    // later.
    if (running_) {
        scheduler().resumeTarget(this);
        actions().resumeTarget(this);
    }
}

// --- lifecycle

void Node::onEnter() {
    RefPtr<Node> hold(this);
    // Set before the children are visited, so addChild enters a child that is added during the
    // walk and therefore missing from the snapshot.
    running_ = true;
    noteTreeChange();
    // A node paused by hand stays paused when it enters the tree, until resume is called.
    if (!paused_) {
        scheduler().resumeTarget(this);
        actions().resumeTarget(this);
    }
    // One child's onEnter may remove a sibling or enter it early; the test in the loop skips both
    // cases.
    std::vector<RefPtr<Node>> snapshot = getChildren();
    for (auto& c : snapshot)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onExit() {
    RefPtr<Node> hold(this);
    running_ = false;
    noteTreeChange();
    // Pauses without touching paused_, so onEnter can tell a node that merely left the tree from
    // one paused by hand.
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
    std::vector<RefPtr<Node>> snapshot = getChildren();
    for (auto& c : snapshot)
        if (c->parent_ == this && c->running_ && !c->inExit_) c->exitTree();
}

void Node::exitTree() {
    // Brackets the virtual onExit, including the part of an override that runs before Node::onExit
    // clears running_. removeChild and the parent's exit walk read the flag to see that the exit
    // has begun.
    inExit_ = true;
    onExit();
    inExit_ = false;
}

// onExit only pauses actions and schedules; this discards them for the whole subtree. A node
// removed without cleanup can therefore be added again and carry on where it stopped.
void Node::cleanup() {
    RefPtr<Node> hold(this);
    actions().removeAllActionsFromTarget(this);
    scheduler().unscheduleAllForTarget(this);
    std::vector<RefPtr<Node>> snapshot = children_;
    for (auto& c : snapshot) c->cleanup();
}

// --- copies

RefPtr<Node> Node::cloneSelf() const {
    RefPtr<Node> n(new Node());
    copyNodeProps(n.get());
    return n;
}

// Shared by the cloneSelf versions, which add their own fields afterwards. Parent, children,
// actions, schedules and the running and paused state are not copied. A new node property has to
// be added here, or clones lose it.
void Node::copyNodeProps(Node* to) const {
    to->name_ = name_;
    to->tag_ = tag_;
    to->zOrder_ = zOrder_;
    to->pos_ = pos_;
    to->anchor_ = anchor_;
    to->size_ = size_;
    to->scaleX_ = scaleX_;
    to->scaleY_ = scaleY_;
    to->rotation_ = rotation_;
    to->visible_ = visible_;
    to->opacity_ = opacity_;
    to->color_ = color_;
    // The copy's cached matrix does not match the values just assigned.
    to->transformDirty_ = true;
}

RefPtr<Node> Node::clone() const {
    RefPtr<Node> n = cloneSelf();
    if (!n) return n;
    // Already sorted, so the copies are appended in order and the new list needs no sorting.
    const auto& kids = getChildren();
    n->children_.reserve(kids.size());
    for (auto& c : kids) {
        RefPtr<Node> cc = c->clone();
        // A child whose cloneSelf yields null is left out together with its subtree.
        if (cc) n->addChild(cc.get(), c->zOrder_, c->name_);
    }
    return n;
}

// --- Layer, Scene

RefPtr<Layer> Layer::create() {
    RefPtr<Layer> l(new Layer());
    l->init();
    return l;
}

bool Layer::init() {
    setAnchorPoint(Vec2(0, 0));
    // Taken once, at creation: a design resolution or frame size set later does not resize the
    // layer here.
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

RefPtr<Node> Layer::cloneSelf() const {
    // init is not called on the copy, since copyNodeProps supplies the anchor and size that it
    // would set.
    RefPtr<Layer> l(new Layer());
    copyNodeProps(l.get());
    return l;
}

RefPtr<Scene> Scene::create() {
    RefPtr<Scene> s(new Scene());
    s->init();
    return s;
}

bool Scene::init() {
    setAnchorPoint(Vec2(0, 0));
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

// One hidden ancestor is enough to answer false. Opacity is not considered, so a fully transparent
// node still counts as shown.
bool Node::isShownInRunningTree() const {
    if (!running_) return false;
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

}  // namespace eng

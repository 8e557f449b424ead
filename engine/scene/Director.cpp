// One frame: scene switch, frame hooks (HTTP), queued input, schedules, actions
// (timelines are actions), render. The platform decides when to call mainLoop.
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scheduler.h"

namespace eng {

Director::Director()
    : scheduler_(new Scheduler()), actions_(new ActionManager()), events_(new EventDispatcher()) {}

template <class F>
void Director::notify(F f) {
    if (observers_.empty()) return;
    auto observers = observers_;  // an observer may remove itself
    for (DirectorObserver* o : observers)
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end()) f(o);
}

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* d = new Director();
    return d;
}

void Director::runWithScene(Scene* s) {
    if (!s) {
        log("Director::runWithScene: null scene ignored");
        return;
    }
    if (running_) {
        log("Director::runWithScene: a scene is already running; replacing it");
        replaceScene(s);
        return;
    }
    running_ = s;
    next_.reset();
    Node::noteTreeChange();
    running_->onEnter();
    notify([&](DirectorObserver* o) { o->sceneChanged(nullptr, s); });
}

void Director::replaceScene(Scene* s) {
    if (!s) {
        log("Director::replaceScene: null scene ignored");
        return;
    }
    if (!running_) {
        runWithScene(s);
        return;
    }
    // Only noted here; mainLoop makes the switch, so the code of the current scene that called
    // this can finish first. A second call before then overwrites the first.
    next_ = s;
}

void Director::setNextScene() {
    RefPtr<Scene> old = running_;
    RefPtr<Scene> next = next_;
    next_.reset();
    if (old == next) return;
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    running_ = next;
    Node::noteTreeChange();
    if (running_ && !running_->isRunning()) running_->onEnter();
    notify([&](DirectorObserver* o) { o->sceneChanged(old.get(), running_.get()); });
    // old goes here, after the new scene runs
}

void Director::mainLoop(float dt) {
    if (next_) setNextScene();
    if (!hooks_.empty()) {
        auto hooks = hooks_;  // a hook may remove itself
        for (auto& h : hooks)
            if (h.second) h.second();
    }
    events_->dispatchQueued();
    if (!paused_) {
        scheduler_->update(dt);
        actions_->update(dt);
    }
    // Evaluated after the logic, so what input, schedules and actions changed in this frame is
    // drawn in this frame.
    lastDrawn_ = needsDraw();
    if (lastDrawn_) render();
    ++frames_;
    releasePending();
}

float Director::idleSeconds() const {
    if (next_ || !events_ || needsDraw() || paused_) return 0;
    if (actions_->hasActiveActions()) return 0;
    return scheduler_->secondsUntilDue();
}

void Director::releasePending() {
    // A destructor may remove (and so defer) more nodes: until none are left.
    while (!released_.empty()) {
        // Swapped into a local that dies at the end of each pass, so destructors append to
        // released_ and not to the vector being destroyed.
        std::vector<RefPtr<Node>> now;
        now.swap(released_);
    }
}

namespace {
// Paints back to front: children with negative z, the node itself, then the remaining children. A
// hidden node skips its whole subtree. Opacity multiplies on the way down: 128 under a parent at
// 128 gives 64.
void visit(Node* node, Renderer& r, const Affine& parent, unsigned parentOpacity) {
    if (!node->isVisible()) return;
    Affine world = parent * node->getNodeToParentTransform();
    unsigned opacity = parentOpacity * node->getOpacity() / 255;
    // getChildren sorts by z first, which the split at zero below relies on. This is the live
    // list, so both loops read its size again at each step.
    const auto& kids = node->getChildren();
    // Read once: a draw() that turns clipping off must not unbalance the renderer's clips.
    bool clip = node->clipsChildren();
    if (clip) r.pushClip(world, node->getContentSize());
    size_t i = 0;
    // Index loop with a hold: a draw() that edits the tree must not crash the walk.
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) {
        // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): holds c while it draws
        RefPtr<Node> c = kids[i];
        visit(c.get(), r, world, opacity);
    }
    node->draw(r, world, static_cast<uint8_t>(opacity));
    for (; i < kids.size(); ++i) {
        // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): holds c while it draws
        RefPtr<Node> c = kids[i];
        visit(c.get(), r, world, opacity);
    }
    if (clip) r.popClip();
}
}  // namespace

bool Director::needsDraw() const {
    return forceDraw_ || Node::changeCount() != drawnChanges_ || (renderer_ && renderer_->wantsFrame());
}

void Director::render() {
    // Taken before the walk: a draw() that changes the tree asks for the next frame.
    drawnChanges_ = Node::changeCount();
    forceDraw_ = false;
    if (!renderer_) return;
    ++drawnFrames_;
    if (!renderer_->drawsAnything()) return;
    renderer_->beginFrame(getVisibleSize(), scaleX_, scaleY_);
    if (running_) {
        RefPtr<Scene> hold = running_;
        // Renderers draw from the visible area's bottom-left corner.
        Affine root;
        root.tx = -origin_.x;
        root.ty = -origin_.y;
        visit(hold.get(), *renderer_, root, 255);
    }
    renderer_->endFrame();
}

void Director::setFrameSize(float w, float h) {
    // Written as a negated test so that NaN is refused along with zero and negative sizes; the
    // scales made from these sizes are divisors in convertToGL.
    if (!(w > 0) || !(h > 0)) {
        log("Director::setFrameSize: %gx%g is not a size; keeping %gx%g", w, h, frame_.width, frame_.height);
        return;
    }
    frame_ = Size(w, h);
    updateScale();
    forceDraw_ = true;
}

void Director::setDesignResolutionSize(float w, float h, ResolutionPolicy p) {
    if (!(w > 0) || !(h > 0)) {
        log("Director::setDesignResolutionSize: %gx%g is not a size; ignored", w, h);
        return;
    }
    design_ = Size(w, h);
    policy_ = p;
    hasDesign_ = true;
    updateScale();
    forceDraw_ = true;
}

void Director::updateScale() {
    origin_ = Vec2();
    if (!hasDesign_) {
        scaleX_ = scaleY_ = 1;
        visible_ = frame_;
        return;
    }
    if (policy_ == ResolutionPolicy::EXACT_FIT) {
        scaleX_ = frame_.width / design_.width;
        scaleY_ = frame_.height / design_.height;
        visible_ = design_;
    } else {
        scaleX_ = scaleY_ = frame_.width / design_.width;
        visible_ = Size(design_.width, frame_.height / scaleY_);
    }
    if (bandGrow_ > 0) {
        // The canvas as the policy maps it, shrunk by k into the frame above the growth
        // and centred across; the margins it leaves are visible too.
        const float k = visible_.height / (visible_.height + bandGrow_);
        scaleX_ *= k;
        scaleY_ *= k;
        const Size grown(frame_.width / scaleX_, frame_.height / scaleY_);
        origin_ = Vec2(-(grown.width - visible_.width) / 2, -bandGrow_);
        visible_ = grown;
    }
}

Size Director::getVisibleSize() const { return visible_; }

void Director::setBottomBand(float height, float growBelow) {
    if (!(height >= 0) || !(growBelow >= 0) || !std::isfinite(height) || !std::isfinite(growBelow)) {
        log("Director::setBottomBand: %g, %g is not a band; none kept", height, growBelow);
        height = growBelow = 0;
    }
    bandHeight_ = height;
    bandGrow_ = growBelow;
    updateScale();
    forceDraw_ = true;
}

Rect Director::getBottomBand() const {
    if (bandHeight_ <= 0) return Rect(origin_.x, origin_.y, 0, 0);
    return Rect(origin_.x, origin_.y, visible_.width, bandHeight_);
}

Vec2 Director::convertToGL(const Vec2& px) const {
    return Vec2(px.x / scaleX_ + origin_.x, (frame_.height - px.y) / scaleY_ + origin_.y);
}

Vec2 Director::convertToUI(const Vec2& d) const {
    return Vec2((d.x - origin_.x) * scaleX_, frame_.height - (d.y - origin_.y) * scaleY_);
}

int Director::addFrameHook(FrameHook h) {
    int id = nextHook_++;
    hooks_.emplace_back(id, std::move(h));
    return id;
}

void Director::removeFrameHook(int id) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](const auto& h) { return h.first == id; }),
                 hooks_.end());
}

void Director::end() {
    if (ending_) return;
    ending_ = true;
    log("Director: the game asked to end; the main loop stops");
    notify([](DirectorObserver* o) { o->ended(); });
}

void Director::addObserver(DirectorObserver* o) {
    if (o && std::find(observers_.begin(), observers_.end(), o) == observers_.end()) observers_.push_back(o);
}

void Director::removeObserver(DirectorObserver* o) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

void Director::notifyBackground() {
    notify([](DirectorObserver* o) { o->enteredBackground(); });
}

void Director::notifyForeground() {
    notify([](DirectorObserver* o) { o->enteredForeground(); });
}

void Director::notifyOpenURL(const std::string& url) {
    notify([&](DirectorObserver* o) { o->openedURL(url); });
}

void Director::reset() {
    RefPtr<Scene> old = running_;
    running_.reset();
    Node::noteTreeChange();
    next_.reset();
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    releasePending();
    events_->removeAllEventListeners();
    actions_->clear();
    scheduler_->clear();
    renderer_ = nullptr;
    animating_ = true;
    paused_ = false;
    stats_ = false;
    ending_ = false;
    interval_ = 1.0 / 60;
    frames_ = 0;
    drawnFrames_ = 0;
    forceDraw_ = true;
    lastDrawn_ = false;
    frame_ = Size(720, 1280);
    design_ = Size(720, 1280);
    policy_ = ResolutionPolicy::EXACT_FIT;
    hasDesign_ = false;
    bandHeight_ = bandGrow_ = 0;
    updateScale();
    // Frame hooks belong to long-lived services (the HTTP client) and stay.
}

}  // namespace eng

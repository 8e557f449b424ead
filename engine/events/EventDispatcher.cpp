// Touches go to the topmost eligible listener first. Eligible: registered,
// enabled, its node in the running scene and visible all the way up. Every
// dispatch walks a snapshot of the listeners and holds the listener and its
// node, so callbacks may add or remove listeners and nodes freely.
#include "engine/events/EventDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace eng {

void Touch::setTouchInfo(int id, const Vec2& loc) {
    id_ = id;
    prev_ = started_ ? loc_ : loc;
    if (!started_) start_ = loc;
    loc_ = loc;
    started_ = true;
}

RefPtr<EventListenerTouchOneByOne> EventListenerTouchOneByOne::create() {
    return makeRef<EventListenerTouchOneByOne>();
}

RefPtr<EventListenerKeyboard> EventListenerKeyboard::create() { return makeRef<EventListenerKeyboard>(); }

namespace {

// Draw-order key: for each level from the root, the child's slot (2*index);
// the node's own draw slot sits between its negative-z and other children.
bool drawKey(Node* node, std::vector<int>* key) {
    key->clear();
    Scene* running = Director::getInstance()->getRunningScene();
    if (!running || !node || !node->isRunning()) return false;
    int negatives = 0;
    for (auto& c : node->getChildren())
        if (c->getLocalZOrder() < 0) ++negatives;
    key->push_back(2 * negatives - 1);
    Node* n = node;
    while (n->getParent()) {
        if (!n->isVisible()) return false;
        Node* p = n->getParent();
        const auto& kids = p->getChildren();
        int idx = 0;
        while (idx < static_cast<int>(kids.size()) && kids[idx].get() != n) ++idx;
        key->push_back(2 * idx);
        n = p;
    }
    if (n != running || !n->isVisible()) return false;
    std::reverse(key->begin(), key->end());
    return true;
}

EventListenerTouchOneByOne* asTouch(EventListener* l) {
    return l && l->isTouch() ? static_cast<EventListenerTouchOneByOne*>(l) : nullptr;
}
EventListenerKeyboard* asKey(EventListener* l) {
    return l && l->isKey() ? static_cast<EventListenerKeyboard*>(l) : nullptr;
}

struct Ranked {
    RefPtr<EventListener> listener;
    std::vector<int> key;
};

}  // namespace

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* l, Node* node) {
    if (!l || !node) {
        log("EventDispatcher: a listener needs a node; ignored");
        return;
    }
    if (l->registered_) {
        log("EventDispatcher: listener already registered; ignored");
        return;
    }
    l->node_ = node;
    l->registered_ = true;
    listeners_.emplace_back(l);
    ++listenersVersion_;
}

void EventDispatcher::removeEventListener(EventListener* l) {
    if (!l || !l->registered_) return;
    RefPtr<EventListener> hold(l);
    l->registered_ = false;
    l->node_ = nullptr;
    if (auto* t = asTouch(l)) t->claimed_.clear();
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [l](const RefPtr<EventListener>& x) { return x.get() == l; });
    if (it != listeners_.end()) listeners_.erase(it);
    ++listenersVersion_;
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    if (!listeners_.empty()) {
        std::vector<RefPtr<EventListener>> mine;
        for (auto& l : listeners_)
            if (l->node_ == node) mine.push_back(l);
        for (auto& l : mine) removeEventListener(l.get());
    }
    if (recursive)
        for (auto& c : node->getChildren()) removeEventListenersForTarget(c.get(), true);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<RefPtr<EventListener>> all;
    all.swap(listeners_);
    ++listenersVersion_;
    touchOrder_.clear();
    for (auto& l : all) {
        l->registered_ = false;
        l->node_ = nullptr;
        if (auto* t = asTouch(l.get())) t->claimed_.clear();
    }
    touches_.clear();
    queue_.clear();
}

void EventDispatcher::queueTouch(TouchPhase phase, int id, const Vec2& p) {
    queue_.push_back(Pending{false, phase, id, p, KeyCode::KEY_NONE, false});
}

void EventDispatcher::queueKey(KeyCode key, bool pressed) {
    queue_.push_back(Pending{true, TouchPhase::BEGAN, 0, Vec2(), key, pressed});
}

void EventDispatcher::dispatchQueued() {
    if (queue_.empty()) return;
    std::vector<Pending> q;
    q.swap(queue_);  // input queued by a callback waits for the next frame
    for (auto& e : q) {
        if (e.isKey)
            dispatchKey(e.key, e.pressed);
        else
            dispatchTouch(e.phase, e.id, e.p);
    }
}

const std::vector<RefPtr<EventListener>>& EventDispatcher::touchOrder() {
    if (orderValid_ && orderTree_ == Node::treeChangeCount() && orderListeners_ == listenersVersion_)
        return touchOrder_;
    keys_.clear();
    slots_.clear();
    touchListeners_ = 0;
    for (auto& l : listeners_) {
        auto* tl = asTouch(l.get());
        if (tl) ++touchListeners_;
        if (!tl || !drawKey(tl->node_, &key_)) continue;
        slots_.push_back(KeySlot{keys_.size(), key_.size(), l.get()});
        keys_.insert(keys_.end(), key_.begin(), key_.end());
    }
    // Drawn last = on top = asked first (keys compared as sequences, greater first).
    const int* base = keys_.data();
    std::stable_sort(slots_.begin(), slots_.end(), [base](const KeySlot& a, const KeySlot& b) {
        return std::lexicographical_compare(base + b.begin, base + b.begin + b.len, base + a.begin,
                                            base + a.begin + a.len);
    });
    touchOrder_.clear();
    for (auto& r : slots_) touchOrder_.emplace_back(r.listener);
    orderTree_ = Node::treeChangeCount();
    orderListeners_ = listenersVersion_;
    orderValid_ = true;
    return touchOrder_;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, const Vec2& p) {
    if (!enabled_) return;
    auto found = std::find_if(touches_.begin(), touches_.end(),
                              [id](const RefPtr<Touch>& t) { return t->getId() == id; });
    if (phase == TouchPhase::BEGAN) {
        // A second "down" without an "up": end the old sequence first.
        if (found != touches_.end()) dispatchTouch(TouchPhase::CANCELLED, id, (*found)->getLocation());
        RefPtr<Touch> touch = makeRef<Touch>();
        touch->setTouchInfo(id, p);
        touches_.push_back(touch);

        std::vector<RefPtr<EventListener>> ranked = touchOrder();  // a copy: callbacks edit the tree
        Event ev;
        for (auto& r : ranked) {
            auto* tl = static_cast<EventListenerTouchOneByOne*>(r.get());
            // A node removed by an earlier callback is out of the scene (and released after the frame).
            if (!tl->registered_ || !tl->enabled_ || !tl->node_ || !tl->node_->isRunning()) continue;
            RefPtr<Node> holdNode(tl->node_);
            auto began = tl->onTouchBegan;  // copies: a callback may replace itself
            bool claimed = began ? began(touch.get(), &ev) : false;
            if (claimed && tl->registered_) {
                tl->claimed_.push_back(touch.get());
                if (tl->swallow_) break;
            }
            if (ev.isStopped()) break;
        }
        return;
    }

    if (found == touches_.end()) return;  // never began (or already ended)
    RefPtr<Touch> touch = *found;
    touch->setTouchInfo(id, p);
    bool ends = phase == TouchPhase::ENDED || phase == TouchPhase::CANCELLED;
    if (ends) touches_.erase(found);

    auto claims = [&touch](EventListener* l) {
        auto* tl = asTouch(l);
        return tl && std::find(tl->claimed_.begin(), tl->claimed_.end(), touch.get()) != tl->claimed_.end();
    };
    // A touch nobody claimed (a refused down) goes nowhere: no order needed.
    if (std::none_of(listeners_.begin(), listeners_.end(),
                     [&](const RefPtr<EventListener>& l) { return claims(l.get()); }))
        return;
    // Claimers in asking order; those no longer drawn (hidden, left the scene) last.
    std::vector<RefPtr<EventListener>> order;
    const auto& ranked = touchOrder();
    for (auto& l : ranked)
        if (claims(l.get())) order.push_back(l);
    if (ranked.size() != touchListeners_)
        for (auto& l : listeners_)
            if (claims(l.get()) && std::find(order.begin(), order.end(), l) == order.end())
                order.push_back(l);
    Event ev;
    for (auto& o : order) {
        auto* tl = static_cast<EventListenerTouchOneByOne*>(o.get());
        if (ends) {
            auto& c = tl->claimed_;
            c.erase(std::remove(c.begin(), c.end(), touch.get()), c.end());
        }
        // A claimer keeps its sequence while its node stays in the running scene.
        if (!tl->registered_ || !tl->enabled_ || !tl->node_ || !tl->node_->isRunning()) continue;
        if (ev.isStopped()) continue;
        RefPtr<Node> holdNode(tl->node_);
        std::function<void(Touch*, Event*)> fn = phase == TouchPhase::MOVED   ? tl->onTouchMoved
                                                 : phase == TouchPhase::ENDED ? tl->onTouchEnded
                                                                              : tl->onTouchCancelled;
        if (fn) fn(touch.get(), &ev);
    }
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    if (!enabled_) return;
    std::vector<Ranked> ranked;
    std::vector<int> k;
    for (auto& l : listeners_) {
        auto* kl = asKey(l.get());
        if (!kl || !kl->enabled_ || !drawKey(kl->node_, &k)) continue;
        ranked.push_back(Ranked{l, k});
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.key > b.key; });
    Event ev;
    for (auto& r : ranked) {
        auto* kl = static_cast<EventListenerKeyboard*>(r.listener.get());
        if (!kl->registered_ || !kl->enabled_ || !kl->node_ || !kl->node_->isRunning()) continue;
        RefPtr<Node> holdNode(kl->node_);
        auto& fn = pressed ? kl->onKeyPressed : kl->onKeyReleased;
        if (fn) {
            auto call = fn;  // the callback may replace itself
            call(key, &ev);
        }
        if (ev.isStopped()) break;
    }
}

}  // namespace eng

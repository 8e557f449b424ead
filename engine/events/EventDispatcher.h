// Touch and keyboard events. Single-touch listeners attached to nodes get a touch
// in scene-graph priority: the node drawn on top first. A listener that claims
// the touch (onTouchBegan returns true) receives its moves and end; if it swallows,
// no listener below sees the touch at all.
#pragma once
#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class Node;

class Touch : public Ref {
public:
    int getId() const { return id_; }
    // Design coordinates, y up.
    Vec2 getLocation() const { return loc_; }
    Vec2 getPreviousLocation() const { return prev_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return loc_ - prev_; }

    Touch() = default;
    void setTouchInfo(int id, const Vec2& loc);

private:
    int id_ = 0;
    Vec2 loc_, prev_, start_;
    bool started_ = false;
};

class Event {
public:
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    bool stopped_ = false;
};

class EventListener : public Ref {
public:
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    Node* getNode() const { return node_; }
    bool isTouch() const { return kind_ == Kind::TOUCH; }
    bool isKey() const { return kind_ == Kind::KEY; }

protected:
    friend class EventDispatcher;
    // What the listener is, so dispatch needs no dynamic_cast per listener per touch.
    enum class Kind { OTHER, TOUCH, KEY };
    Kind kind_ = Kind::OTHER;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool registered_ = false;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    EventListenerTouchOneByOne() { kind_ = Kind::TOUCH; }
    static RefPtr<EventListenerTouchOneByOne> create();
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    std::vector<Touch*> claimed_;
};

enum class KeyCode { KEY_NONE, KEY_BACK, KEY_MENU, KEY_ENTER, KEY_SPACE, KEY_OTHER };

class EventListenerKeyboard : public EventListener {
public:
    EventListenerKeyboard() { kind_ = Kind::KEY; }
    static RefPtr<EventListenerKeyboard> create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

class EventDispatcher {
public:
    // The listener lives while its node is in a running tree and is removed
    // when the node is released or removeEventListenersForTarget is called.
    void addEventListenerWithSceneGraphPriority(EventListener* l, Node* node);
    void removeEventListener(EventListener* l);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    void setEnabled(bool e) { enabled_ = e; }

    // Queue input for the next frame (platforms, the driver); design coordinates.
    void queueTouch(TouchPhase phase, int id, const Vec2& designPoint);
    void queueKey(KeyCode key, bool pressed);
    // Deliver queued input now (the director calls this once per frame).
    void dispatchQueued();
    // Deliver at once.
    void dispatchTouch(TouchPhase phase, int id, const Vec2& designPoint);
    void dispatchKey(KeyCode key, bool pressed);
    size_t listenerCount() const { return listeners_.size(); }

private:
    struct Pending {
        bool isKey;
        TouchPhase phase;
        int id;
        Vec2 p;
        KeyCode key;
        bool pressed;
    };
    // The touch listeners in asking order (top first), rebuilt only after the tree
    // or the listener list changed; callers walk a copy.
    const std::vector<RefPtr<EventListener>>& touchOrder();
    std::vector<RefPtr<EventListener>> listeners_;
    std::vector<RefPtr<EventListener>> touchOrder_;
    // Scratch of the last rebuild (kept so a rebuild allocates nothing): every listener's draw
    // key laid end to end, and where each one's key sits.
    struct KeySlot {
        size_t begin, len;
        EventListener* listener;
    };
    std::vector<int> keys_, key_;
    std::vector<KeySlot> slots_;
    unsigned long orderTree_ = 0, listenersVersion_ = 0, orderListeners_ = 0;
    size_t touchListeners_ = 0;  // of listeners_ when the order was built
    bool orderValid_ = false;
    std::vector<Pending> queue_;
    std::vector<RefPtr<Touch>> touches_;
    bool enabled_ = true;
};

}  // namespace eng

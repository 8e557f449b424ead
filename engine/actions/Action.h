// Actions run on a target node, stepped by the ActionManager each frame.
#pragma once
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

// Declares the timed and instant behaviours that change a node, and the manager that runs them. A
// run goes from startWithTarget() through repeated step(dt) calls until isDone(), then stop().
// ActionInterval adds update(t), driven by a fraction instead of seconds, and the containers and
// easing wrappers are intervals that hold other intervals, so they nest. RepeatForever stands
// outside that branch because it has no length. The manager keeps entries in two lists, beside a
// per-target count that has to agree with them.
class Node;

// One object holds the state of one run: a single target_ and, in intervals, the elapsed time.
// Starting it on a second node overwrites the first target, so two nodes need two objects.
class Action : public Ref {
public:
    // An override has to reach this version somehow, or target_ stays null for the whole run.
    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const = 0;
    // dt since last step.
    virtual void step(float dt) = 0;
    virtual RefPtr<Action> clone() const = 0;
    Node* getTarget() const { return target_; }
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }

protected:
    // A plain pointer, so the action does not keep its node alive; something else must hold the
    // node between start and stop.
    Node* target_ = nullptr;
    int tag_ = -1;
};

// An action over a duration: update(t) with t in [0,1].
class ActionInterval : public Action {
public:
    float getDuration() const { return duration_; }
    void startWithTarget(Node* target) override;
    // started_ matters for zero lengths: with duration_ 0 the test 0 >= 0 holds from construction,
    // and a CallFunc would count as done before it had run.
    bool isDone() const override { return elapsed_ >= duration_ && started_; }
    void step(float dt) override;
    virtual void update(float t) = 0;
    float getElapsed() const { return elapsed_; }

protected:
    // A negative length or NaN fails d > 0 and becomes 0. Since 0 is a legal length, code that
    // divides by duration_ must treat it apart.
    explicit ActionInterval(float d) : duration_(d > 0 ? d : 0) {}
    float duration_;
    float elapsed_ = 0;
    bool started_ = false, firstTick_ = true;
};

class MoveTo : public ActionInterval {
public:
    static RefPtr<MoveTo> create(float d, const Vec2& to);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    // Only the end point is known here. The start belongs to a node, and none is given before
    // startWithTarget().
    MoveTo(float d, const Vec2& to) : ActionInterval(d), to_(to) {}
    Vec2 from_, to_;
};

class MoveBy : public ActionInterval {
public:
    static RefPtr<MoveBy> create(float d, const Vec2& delta);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    MoveBy(float d, const Vec2& delta) : ActionInterval(d), delta_(delta) {}
    Vec2 start_, delta_;
};

class ScaleTo : public ActionInterval {
public:
    static RefPtr<ScaleTo> create(float d, float s);
    static RefPtr<ScaleTo> create(float d, float sx, float sy);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), toX_(sx), toY_(sy) {}
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

class FadeTo : public ActionInterval {
public:
    static RefPtr<FadeTo> create(float d, uint8_t opacity);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    FadeTo(float d, uint8_t o) : ActionInterval(d), to_(o) {}
    // Differences of these are computed as int, so 0 - 255 gives -255; stored back into a uint8_t
    // it would wrap to 1.
    uint8_t from_ = 255, to_;
};
// Fade to 255 / to 0.
RefPtr<FadeTo> FadeIn(float d);
RefPtr<FadeTo> FadeOut(float d);

class RotateTo : public ActionInterval {
public:
    static RefPtr<RotateTo> create(float d, float deg);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    RotateTo(float d, float deg) : ActionInterval(d), to_(deg) {}
    float from_ = 0, to_, diff_ = 0;
};

class RotateBy : public ActionInterval {
public:
    static RefPtr<RotateBy> create(float d, float deg);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    RotateBy(float d, float deg) : ActionInterval(d), delta_(deg) {}
    float start_ = 0, delta_;
};

class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(float d);
    // Nothing to change on the node: the wait comes from elapsed_ having to reach duration_ in
    // isDone().
    void update(float) override {}
    RefPtr<Action> clone() const override;

protected:
    explicit DelayTime(float d) : ActionInterval(d) {}
};

// Instant actions.
class CallFunc : public ActionInterval {
public:
    // The callable's parameters pick the overload. One that works both with and without a Node*,
    // or a bare nullptr, is ambiguous and does not compile.
    static RefPtr<CallFunc> create(std::function<void()> fn);
    // Given the target.
    static RefPtr<CallFunc> create(std::function<void(Node*)> fn);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    // An interval of length 0 rather than a plain Action, so that it fits the ActionInterval lists
    // of Sequence and Spawn.
    CallFunc() : ActionInterval(0) {}
    std::function<void()> fn_;
    std::function<void(Node*)> fnN_;
    bool called_ = false;
};

class RemoveSelf : public ActionInterval {
public:
    static RefPtr<RemoveSelf> create(bool cleanup = true);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    explicit RemoveSelf(bool c) : ActionInterval(0), cleanup_(c) {}
    bool cleanup_;
    bool done_ = false;
};

class Show : public ActionInterval {
public:
    static RefPtr<Show> create();
    // With no start or stop override, update() is the one place this class can act, so whatever
    // runs it must call update() at least once despite the zero length.
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    Show() : ActionInterval(0) {}
};

class Hide : public ActionInterval {
public:
    static RefPtr<Hide> create();
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    Hide() : ActionInterval(0) {}
};

class Sequence : public ActionInterval {
public:
    static RefPtr<Sequence> create(const std::vector<RefPtr<Action>>& actions);
    // Wraps each argument in a RefPtr<Action>, so different action types can share one list. A
    // call with a ready vector picks the plain overload above, which is also where this one ends
    // up; no arguments give an empty list.
    template <class... A>
    static RefPtr<Sequence> create(A... a) {
        return create(std::vector<RefPtr<Action>>{RefPtr<Action>(a)...});
    }
    void startWithTarget(Node* t) override;
    // The children are separate objects with their own target_, which the base stop() does not
    // reach.
    void stop() override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    explicit Sequence(std::vector<RefPtr<ActionInterval>> a, float d);
    // Elements must be intervals, because a parent drives them by fraction. RepeatForever is not
    // one and cannot be stored here.
    std::vector<RefPtr<ActionInterval>> actions_;
    std::vector<float> ends_;
    // Starts outside the list, since 0 would already name the first child.
    int current_ = -1;
};

class Spawn : public ActionInterval {
public:
    static RefPtr<Spawn> create(const std::vector<RefPtr<Action>>& actions);
    template <class... A>
    static RefPtr<Spawn> create(A... a) {
        return create(std::vector<RefPtr<Action>>{RefPtr<Action>(a)...});
    }
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    Spawn(std::vector<RefPtr<ActionInterval>> a, float d);
    std::vector<RefPtr<ActionInterval>> actions_;
    std::vector<bool> finished_;
};

// times runs of the inner action.
class Repeat : public ActionInterval {
public:
    static RefPtr<Repeat> create(Action* inner, unsigned times);
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    Repeat(ActionInterval* inner, unsigned times);
    RefPtr<ActionInterval> inner_;
    // The initializer covers total_ alone; times_ has to come from the constructor. Both are
    // unsigned, so times_ - 1 with times_ 0 wraps to a huge count instead of -1.
    unsigned times_, total_ = 0;
};

class RepeatForever : public Action {
public:
    static RefPtr<RepeatForever> create(Action* inner);
    void startWithTarget(Node* t) override;
    void stop() override;
    // Never reports an end, so the action runs until it is removed or stopped from outside.
    bool isDone() const override { return false; }
    void step(float dt) override;
    RefPtr<Action> clone() const override;

protected:
    explicit RepeatForever(ActionInterval* inner) : inner_(inner) {}
    RefPtr<ActionInterval> inner_;
};

// Easing wrappers.
class EaseSineOut : public ActionInterval {
public:
    static RefPtr<EaseSineOut> create(Action* inner);
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    explicit EaseSineOut(ActionInterval* inner);
    // Has to be an interval: easing bends the fraction, and a plain Action has no update(t) to
    // hand it to.
    RefPtr<ActionInterval> inner_;
};

class EaseBounceOut : public ActionInterval {
public:
    static RefPtr<EaseBounceOut> create(Action* inner);
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    static float bounceTime(float t);

protected:
    explicit EaseBounceOut(ActionInterval* inner);
    RefPtr<ActionInterval> inner_;
};

// Steps every running action; holds a RefPtr to target and action for the
// duration of each step, so an action may remove its own node.
class ActionManager {
public:
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    // Returns a plain pointer without a reference for the caller; to use it past the action's
    // removal, hold it in a RefPtr.
    Action* getActionByTag(int tag, Node* target) const;
    size_t getNumberOfRunningActionsInTarget(Node* target) const;
    size_t getNumberOfRunningActions() const;
    // True while an action steps each frame (one that is not paused).
    bool hasActiveActions() const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void update(float dt);
    void clear();

private:
    struct Entry {
        RefPtr<Action> action;
        // Unlike action, this does not count references by itself: copying or destroying an Entry
        // leaves the node's count alone, so retain and release must be paired by hand.
        Node* target;  // retained while the entry is alive
        // A dead entry can stay in its vector until purge(); erasing it during a walk would shift
        // the entries behind it.
        bool paused, dead = false;
    };
    void purge();
    void markDead(Entry& e);
    // Tests that the key exists, not that its count is above 0. With two actions the count goes 2,
    // 1, and then the key must be erased; a leftover 0, or one inserted by live_[target], would
    // still read as live.
    bool hasLive(Node* target) const { return live_.count(target) != 0; }

    // Appending to a vector may move its elements, so a reference to an Entry must not be kept
    // across code that can add actions to the same list.
    std::vector<Entry> entries_, added_;
    // Live entries per target: removing a node's actions (every node of a removed
    // subtree asks) needs no walk of the lists when it has none.
    std::unordered_map<Node*, int> live_;
    bool inUpdate_ = false;
};

}  // namespace eng

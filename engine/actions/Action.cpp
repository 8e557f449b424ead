// Interval actions are driven by update(t), t in [0,1]. Composites drive their
// parts through update() too, so nesting works at any depth. Every update
// checks target_: a callback inside a composite may stop the whole action.
#include "engine/actions/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

namespace {
// A tolerance in seconds. Summed float frame times can end just short of a duration, and without
// it a step would need one more frame to finish.
constexpr float kEps = 1e-5f;
constexpr float kPi = 3.14159265358979323846f;

// Gives a composite a part that is never null and has a finite length, since lengths are summed,
// compared or multiplied to get its own. A RepeatForever is not an ActionInterval, so the cast
// refuses it and a zero delay takes its place.
RefPtr<ActionInterval> asInterval(Action* a, const char* who) {
    if (!a) {
        log("%s: null action; using an empty delay", who);
        return DelayTime::create(0);
    }
    if (auto* i = dynamic_cast<ActionInterval*>(a)) return RefPtr<ActionInterval>(i);
    log("%s: action of unbounded length refused; using an empty delay", who);
    return DelayTime::create(0);
}

// Null entries are dropped here, while an action of unbounded length keeps its place in the list
// as a zero delay.
std::vector<RefPtr<ActionInterval>> intervals(const std::vector<RefPtr<Action>>& in, const char* who) {
    std::vector<RefPtr<ActionInterval>> out;
    out.reserve(in.size());
    for (auto& a : in) {
        if (!a) {
            log("%s: null action skipped", who);
            continue;
        }
        out.push_back(asInterval(a.get(), who));
    }
    return out;
}

// Parts carry their own target and progress, so a cloned composite needs its own copies and can't
// share them. The result is typed as Action to fit the create() functions.
std::vector<RefPtr<Action>> cloneAll(const std::vector<RefPtr<ActionInterval>>& in) {
    std::vector<RefPtr<Action>> out;
    out.reserve(in.size());
    for (auto& a : in) out.push_back(a->clone());
    return out;
}
}  // namespace

// --- ActionInterval

void ActionInterval::startWithTarget(Node* target) {
    // Clears all progress, so the same object can be started again; Repeat and RepeatForever rely
    // on this for every round.
    Action::startWithTarget(target);
    elapsed_ = 0;
    started_ = true;
    firstTick_ = true;
}

void ActionInterval::step(float dt) {
    if (!target_) return;
    firstTick_ = false;
    // A negative dt counts as zero, so time never runs backwards. The sum may pass duration_;
    // RepeatForever reads that excess.
    elapsed_ += std::max(0.0f, dt);
    // Snaps to the exact end when within the tolerance: with a duration of 0.5, an elapsed time of
    // 0.499995 becomes 0.5 and t is exactly 1.
    if (elapsed_ + kEps >= duration_ && elapsed_ < duration_) elapsed_ = duration_;
    // A zero duration goes straight to t = 1, which also keeps the division away from zero.
    float t = duration_ > 0 ? std::min(1.0f, elapsed_ / duration_) : 1.0f;
    update(t);
}

// --- movement

RefPtr<MoveTo> MoveTo::create(float d, const Vec2& to) { return RefPtr<MoveTo>(new MoveTo(d, to)); }
void MoveTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // The start is read here and not at creation, so a move inside a Sequence begins where the
    // step before it left the node.
    if (t) from_ = t->getPosition();
}
void MoveTo::update(float t) {
    if (target_) target_->setPosition(from_ + (to_ - from_) * t);
}
RefPtr<Action> MoveTo::clone() const { return create(duration_, to_); }

RefPtr<MoveBy> MoveBy::create(float d, const Vec2& delta) { return RefPtr<MoveBy>(new MoveBy(d, delta)); }
void MoveBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (t) start_ = t->getPosition();
}
void MoveBy::update(float t) {
    // Computed from the start each time, so rounding doesn't build up over frames. It also sets an
    // absolute position: two moves running on one node overwrite each other and don't add up.
    if (target_) target_->setPosition(start_ + delta_ * t);
}
RefPtr<Action> MoveBy::clone() const { return create(duration_, delta_); }

RefPtr<ScaleTo> ScaleTo::create(float d, float s) { return create(d, s, s); }
RefPtr<ScaleTo> ScaleTo::create(float d, float sx, float sy) {
    return RefPtr<ScaleTo>(new ScaleTo(d, sx, sy));
}
void ScaleTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (t) {
        fromX_ = t->getScaleX();
        fromY_ = t->getScaleY();
    }
}
void ScaleTo::update(float t) {
    if (target_) target_->setScale(fromX_ + (toX_ - fromX_) * t, fromY_ + (toY_ - fromY_) * t);
}
RefPtr<Action> ScaleTo::clone() const { return create(duration_, toX_, toY_); }

RefPtr<FadeTo> FadeTo::create(float d, uint8_t opacity) { return RefPtr<FadeTo>(new FadeTo(d, opacity)); }
void FadeTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (t) from_ = t->getOpacity();
}
void FadeTo::update(float t) {
    if (!target_) return;
    // Done in float because the difference is negative when fading out. From 255 to 0 at t = 0.5
    // gives 127.5, which rounds to 128; the clamp keeps the value in range before it is narrowed
    // to a byte.
    float v = static_cast<float>(from_) + (static_cast<float>(to_) - static_cast<float>(from_)) * t;
    target_->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))));
}
RefPtr<Action> FadeTo::clone() const { return create(duration_, to_); }
RefPtr<FadeTo> FadeIn(float d) { return FadeTo::create(d, 255); }
RefPtr<FadeTo> FadeOut(float d) { return FadeTo::create(d, 0); }

RefPtr<RotateTo> RotateTo::create(float d, float deg) { return RefPtr<RotateTo>(new RotateTo(d, deg)); }
void RotateTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (!t) return;
    // The short way round.
    from_ = std::fmod(t->getRotation(), 360.0f);
    float diff = to_ - from_;
    diff = std::fmod(diff, 360.0f);
    // From 350 to 10 the difference is -340, which becomes 20, so the node turns forward and ends
    // at 370, not 10. A difference of exactly 180 keeps its sign.
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    diff_ = diff;
}
void RotateTo::update(float t) {
    if (!target_) return;
    target_->setRotation(t >= 1 ? from_ + diff_ : from_ + diff_ * t);
}
RefPtr<Action> RotateTo::clone() const { return create(duration_, to_); }

RefPtr<RotateBy> RotateBy::create(float d, float deg) { return RefPtr<RotateBy>(new RotateBy(d, deg)); }
void RotateBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Unlike RotateTo nothing is reduced modulo 360, so a delta of 360 is a full turn.
    if (t) start_ = t->getRotation();
}
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}
RefPtr<Action> RotateBy::clone() const { return create(duration_, delta_); }

RefPtr<DelayTime> DelayTime::create(float d) { return RefPtr<DelayTime>(new DelayTime(d)); }
RefPtr<Action> DelayTime::clone() const { return create(duration_); }

// --- instant actions

RefPtr<CallFunc> CallFunc::create(std::function<void()> fn) {
    RefPtr<CallFunc> c(new CallFunc());
    c->fn_ = std::move(fn);
    return c;
}
RefPtr<CallFunc> CallFunc::create(std::function<void(Node*)> fn) {
    RefPtr<CallFunc> c(new CallFunc());
    c->fnN_ = std::move(fn);
    return c;
}
void CallFunc::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Rearmed on every start, so a callback inside a repeat runs once per round.
    called_ = false;
}
void CallFunc::update(float) {
    if (called_ || !target_) return;
    // Set before the call, so an update that arrives while the callback is still running can't
    // call it again.
    called_ = true;
    // The callback may remove the node or stop this action, which can drop the last other
    // reference to either; these two keep both alive until it returns.
    RefPtr<Node> hold(target_);
    RefPtr<Action> self(this);
    if (fn_)
        fn_();
    else if (fnN_)
        fnN_(hold.get());
}
RefPtr<Action> CallFunc::clone() const {
    RefPtr<CallFunc> c(new CallFunc());
    c->fn_ = fn_;
    c->fnN_ = fnN_;
    return c;
}

RefPtr<RemoveSelf> RemoveSelf::create(bool cleanup) { return RefPtr<RemoveSelf>(new RemoveSelf(cleanup)); }
void RemoveSelf::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    done_ = false;
}
void RemoveSelf::update(float) {
    if (done_ || !target_) return;
    done_ = true;
    // Removing the node can release it and the actions running on it, this one included, so both
    // are held until the call returns.
    RefPtr<Node> hold(target_);
    RefPtr<Action> self(this);
    hold->removeFromParentAndCleanup(cleanup_);
}
RefPtr<Action> RemoveSelf::clone() const { return create(cleanup_); }

RefPtr<Show> Show::create() { return RefPtr<Show>(new Show()); }
void Show::update(float) {
    // Setting the same visibility twice changes nothing, so no flag for a single call is needed,
    // unlike in CallFunc.
    if (target_) target_->setVisible(true);
}
RefPtr<Action> Show::clone() const { return create(); }

RefPtr<Hide> Hide::create() { return RefPtr<Hide>(new Hide()); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
RefPtr<Action> Hide::clone() const { return create(); }

// --- Sequence

RefPtr<Sequence> Sequence::create(const std::vector<RefPtr<Action>>& actions) {
    auto parts = intervals(actions, "Sequence");
    float d = 0;
    for (auto& a : parts) d += a->getDuration();
    return RefPtr<Sequence>(new Sequence(std::move(parts), d));
}

// ends_ holds the running total of the durations: parts of 0.5, 0.25, 0.25 and 0.5 give ends of
// 0.5, 0.75, 1.0 and 1.5.
Sequence::Sequence(std::vector<RefPtr<ActionInterval>> a, float d)
    : ActionInterval(d), actions_(std::move(a)) {
    float end = 0;
    for (auto& x : actions_) {
        end += x->getDuration();
        ends_.push_back(end);
    }
}

void Sequence::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // -1 means that no part has started; the first update starts part 0.
    current_ = -1;
}

// Only the current part needs stopping: earlier ones were stopped as they finished and later ones
// never started. Moving current_ past the end makes further updates return at once.
void Sequence::stop() {
    if (current_ >= 0 && current_ < static_cast<int>(actions_.size())) actions_[current_]->stop();
    current_ = static_cast<int>(actions_.size());
    ActionInterval::stop();
}

// Finishes every part whose end has passed, then places the remaining time within the current one.
// With ends of 0.5, 0.75 and 1.0, a jump from 0.4 to 0.8 finishes two parts and updates the third
// with (0.8 - 0.75) / 0.25 = 0.2. A long frame thus skips no callback.
void Sequence::update(float t) {
    const int n = static_cast<int>(actions_.size());
    if (!target_ || current_ >= n) return;
    // A part's callback may release the last outside reference to this sequence, so it holds
    // itself while the loop runs.
    RefPtr<Action> self(this);
    float now = t * duration_;
    while (target_ && current_ < n) {
        if (current_ < 0) {
            current_ = 0;
            actions_[0]->startWithTarget(target_);
        }
        ActionInterval* a = actions_[current_].get();
        float end = ends_[current_];
        float d = a->getDuration();
        // t >= 1 finishes all remaining parts whatever the rounding in the summed ends.
        if (t >= 1 || now + kEps >= end) {
            // This step is over; whatever time is left goes to the next one.
            a->update(1);
            // The part's callback stopped the whole action; stop() has already dealt with the
            // parts, so nothing here may be touched further.
            if (!target_) return;
            a->stop();
            ++current_;
            // Started only after the part before it has reached its end, so it reads the final
            // position, scale or opacity as its own start.
            if (current_ < n) actions_[current_]->startWithTarget(target_);
            continue;
        }
        float start = end - d;
        a->update(d > 0 ? std::clamp((now - start) / d, 0.0f, 1.0f) : 1.0f);
        return;
    }
}

RefPtr<Action> Sequence::clone() const { return create(cloneAll(actions_)); }

// --- Spawn

RefPtr<Spawn> Spawn::create(const std::vector<RefPtr<Action>>& actions) {
    auto parts = intervals(actions, "Spawn");
    float d = 0;
    // The longest part sets the length; shorter ones finish early and are then left alone.
    for (auto& a : parts) d = std::max(d, a->getDuration());
    return RefPtr<Spawn>(new Spawn(std::move(parts), d));
}

Spawn::Spawn(std::vector<RefPtr<ActionInterval>> a, float d) : ActionInterval(d), actions_(std::move(a)) {}

void Spawn::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    finished_.assign(actions_.size(), false);
    // All parts start together, so each reads the node's state before any of them has changed it.
    for (auto& a : actions_) a->startWithTarget(t);
}

void Spawn::stop() {
    // Finished parts were already stopped in update(). The size check covers a stop before the
    // first start, when finished_ has no entries yet.
    for (size_t i = 0; i < actions_.size(); ++i)
        if (i >= finished_.size() || !finished_[i]) actions_[i]->stop();
    finished_.assign(actions_.size(), true);
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!target_) return;
    RefPtr<Action> self(this);
    float now = t * duration_;
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        ActionInterval* a = actions_[i].get();
        float d = a->getDuration();
        bool last = t >= 1 || now + kEps >= d;
        // now / d is reached only when d is greater than now, so a part of zero length never
        // divides by zero.
        a->update(last ? 1.0f : now / d);
        // Without a target the callback has stopped the whole spawn, and stop() has already
        // stopped this part and marked it finished.
        if (last && target_) {
            finished_[i] = true;
            a->stop();
        }
    }
}

RefPtr<Action> Spawn::clone() const { return create(cloneAll(actions_)); }

// --- Repeat

RefPtr<Repeat> Repeat::create(Action* inner, unsigned times) {
    return RefPtr<Repeat>(new Repeat(asInterval(inner, "Repeat").get(), times));
}

// Zero times gives a zero duration, and the inner action is then never started, updated or
// stopped.
Repeat::Repeat(ActionInterval* inner, unsigned times)
    : ActionInterval(inner->getDuration() * static_cast<float>(times)), inner_(inner), times_(times) {}

void Repeat::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    total_ = 0;
    if (times_ > 0) inner_->startWithTarget(t);
}

void Repeat::stop() {
    if (total_ < times_) inner_->stop();
    total_ = times_;
    ActionInterval::stop();
}

// Plays out whole rounds first, then the rest of the current one. An inner length of 0.5 repeated
// three times at t = 0.5 gives now = 0.75: round one ends, and round two is updated with (0.75 -
// 0.5) / 0.5 = 0.5. With a zero-length inner action all rounds run in one update.
void Repeat::update(float t) {
    if (!target_) return;
    RefPtr<Action> self(this);
    float d = inner_->getDuration();
    float now = t * duration_;
    while (target_ && total_ < times_) {
        float end = d * static_cast<float>(total_ + 1);
        if (t >= 1 || now + kEps >= end) {
            inner_->update(1);
            if (!target_) return;
            inner_->stop();
            ++total_;
            // A fresh start reads the node's state again, so a MoveBy of 10 repeated three times
            // moves the node by 30.
            if (total_ < times_) inner_->startWithTarget(target_);
            continue;
        }
        inner_->update(d > 0 ? std::clamp((now - (end - d)) / d, 0.0f, 1.0f) : 1.0f);
        return;
    }
}

RefPtr<Action> Repeat::clone() const { return create(inner_->clone().get(), times_); }

// --- RepeatForever

RefPtr<RepeatForever> RepeatForever::create(Action* inner) {
    return RefPtr<RepeatForever>(new RepeatForever(asInterval(inner, "RepeatForever").get()));
}

// It has no length, so it skips the interval base and passes real time to the inner action through
// step() instead of update().
void RepeatForever::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    inner_->startWithTarget(t);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    RefPtr<Action> self(this);
    inner_->step(dt);
    // Either a callback stopped the action or the round is still running; in both cases there is
    // nothing to restart.
    if (!target_ || !inner_->isDone()) return;
    // Carry the overshoot into the next round (once: a long frame skips rounds).
    float over = inner_->getElapsed() - inner_->getDuration();
    inner_->stop();
    inner_->startWithTarget(target_);
    // With a length of 0.5 and 0.53 elapsed, the new round begins at 0.03. A 2 second frame leaves
    // 1.5 over, which is cut to 0.4995. A zero-length inner action runs once per step, with no
    // loop that could go on without end.
    if (inner_->getDuration() > 0 && over > 0) inner_->step(std::min(over, inner_->getDuration() * 0.999f));
}

RefPtr<Action> RepeatForever::clone() const { return create(inner_->clone().get()); }

// --- easing

EaseSineOut::EaseSineOut(ActionInterval* inner) : ActionInterval(inner->getDuration()), inner_(inner) {}
RefPtr<EaseSineOut> EaseSineOut::create(Action* inner) {
    return RefPtr<EaseSineOut>(new EaseSineOut(asInterval(inner, "EaseSineOut").get()));
}
void EaseSineOut::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // The inner action is started but never stepped: its progress comes from update() alone, with
    // the eased time.
    inner_->startWithTarget(t);
}
void EaseSineOut::stop() {
    inner_->stop();
    ActionInterval::stop();
}
void EaseSineOut::update(float t) {
    // The end is passed as an exact 1, since the float sine may fall just short and an inner
    // composite finishes its parts on t >= 1. Halfway, t = 0.5 gives about 0.707.
    if (target_) inner_->update(t >= 1 ? 1.0f : std::sin(t * kPi / 2));
}
RefPtr<Action> EaseSineOut::clone() const { return create(inner_->clone().get()); }

EaseBounceOut::EaseBounceOut(ActionInterval* inner) : ActionInterval(inner->getDuration()), inner_(inner) {}
RefPtr<EaseBounceOut> EaseBounceOut::create(Action* inner) {
    return RefPtr<EaseBounceOut>(new EaseBounceOut(asInterval(inner, "EaseBounceOut").get()));
}
void EaseBounceOut::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    inner_->startWithTarget(t);
}
void EaseBounceOut::stop() {
    inner_->stop();
    ActionInterval::stop();
}
// Four parabolas with the same steepness, meeting at 1 where the bounces touch the end value and
// dipping to 0.75, 0.9375 and 0.984375 between them. At t = 0.5 the second applies: t becomes
// about -0.0455 and the result is 0.765625.
float EaseBounceOut::bounceTime(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
void EaseBounceOut::update(float t) {
    // The eased time falls back between bounces, so the inner update() sees values that aren't
    // steadily rising. An inner Sequence or Repeat doesn't return to parts or rounds it has
    // already finished.
    if (target_) inner_->update(t >= 1 ? 1.0f : bounceTime(t));
}
RefPtr<Action> EaseBounceOut::clone() const { return create(inner_->clone().get()); }

}  // namespace eng

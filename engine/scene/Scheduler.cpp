// Entries retain their target. While update() runs, the entry list never
// moves: new entries wait in added_ and removed ones are only marked dead, so a
// callback may unschedule itself or anything else.
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/base/DeferredList.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

namespace {
constexpr float kEps = 1e-5f;
}

void Scheduler::scheduleUpdate(Node* target) {
    if (!target) return;
    if (isScheduled(std::string(), target)) return;
    Entry e{target, std::string(), nullptr, 0, 0, 0, -1, 0, !target->isRunning(), false, true, true};
    target->retain();
    (inUpdate_ ? added_ : entries_).push_back(std::move(e));
}

void Scheduler::unscheduleUpdate(Node* target) { unschedule(std::string(), target); }

void Scheduler::schedule(Callback cb, Node* target, const std::string& key, float interval, int repeat,
                         float delay, bool paused) {
    if (!target || !cb) {
        log("Scheduler::schedule: \"%s\" needs a target and a callback; ignored", key.c_str());
        return;
    }
    if (key.empty()) {
        log("Scheduler::schedule: a callback needs a non-empty key; ignored");
        return;
    }
    // Same key again replaces the old entry (which may be the one running now).
    unschedule(key, target);
    Entry e{target,
            key,
            std::move(cb),
            std::max(0.0f, interval),
            std::max(0.0f, delay),
            0,
            repeat < 0 ? -1 : repeat,
            0,
            paused,
            false,
            false,
            true};
    target->retain();
    (inUpdate_ ? added_ : entries_).push_back(std::move(e));
}

void Scheduler::unschedule(const std::string& key, Node* target) {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e.target == target && e.key == key) e.dead = true;
    if (!inUpdate_) purge();  // else when the pass ends
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e.target == target) e.dead = true;
    if (!inUpdate_) purge();
}

bool Scheduler::isScheduled(const std::string& key, Node* target) const {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (!e.dead && e.target == target && e.key == key) return true;
    return false;
}

void Scheduler::pauseTarget(Node* target) {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e.target == target) e.paused = true;
}

void Scheduler::resumeTarget(Node* target) {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e.target == target) e.paused = false;
}

void Scheduler::performFunctionInNextFrame(std::function<void()> fn) {
    if (fn) nextFrame_.push_back(std::move(fn));
}

void Scheduler::update(float dt) {
    if (inUpdate_) {
        log("Scheduler::update: called from inside a callback; ignored");
        return;
    }
    inUpdate_ = true;
    if (!nextFrame_.empty()) {
        std::vector<std::function<void()>> fns;
        fns.swap(nextFrame_);
        for (auto& f : fns) f();
    }
    // Index loop: entries_ is not resized during the pass (see unschedule).
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.dead || e.paused) continue;
        RefPtr<Node> hold(e.target);
        if (e.isUpdate) {
            e.target->update(dt);
            continue;
        }
        e.elapsed += dt;
        float fireWith;
        if (e.first && e.delay > 0) {
            if (e.elapsed + kEps < e.delay) continue;
            fireWith = e.elapsed;
            e.elapsed = std::max(0.0f, e.elapsed - e.delay);
        } else if (e.interval <= 0) {
            fireWith = e.elapsed;
            e.elapsed = 0;
        } else {
            if (e.elapsed + kEps < e.interval) continue;
            fireWith = e.elapsed;
            // At most one run per frame; a long frame does not queue a burst.
            e.elapsed = std::max(0.0f, e.elapsed - e.interval);
            if (e.elapsed >= e.interval) e.elapsed = std::fmod(e.elapsed, e.interval);
        }
        e.first = false;
        ++e.runs;
        if (e.repeat >= 0 && e.runs > e.repeat) e.dead = true;  // before the call: it may reschedule the key
        // entries_ stays put during the pass, so the callback is not copied.
        entries_[i].cb(fireWith);
    }
    inUpdate_ = false;
    purge();
}

float Scheduler::secondsUntilDue() const {
    if (!nextFrame_.empty()) return 0;
    float due = 1e9f;
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list) {
            if (e.dead || e.paused) continue;
            if (e.isUpdate) return 0;
            float wait = e.first && e.delay > 0 ? e.delay - e.elapsed : e.interval - e.elapsed;
            if (wait <= 0) return 0;
            due = std::min(due, wait);
        }
    return due;
}

void Scheduler::purge() { purgeDeadEntries(entries_, added_); }

void Scheduler::clear() {
    nextFrame_.clear();
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list) e.dead = true;
    if (!inUpdate_) purge();  // a running pass purges when it ends
}

}  // namespace eng

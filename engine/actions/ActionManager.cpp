// Entries retain their target; each step holds the action and its target, so an
// action may remove its own node. Like the scheduler, the list never moves
// during update(): additions wait in added_, removals are only marked dead.
#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/DeferredList.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

// The entry is listed before startWithTarget() runs, so code triggered by the start already finds
// the action as running and may remove it. An action added during a pass gets its first step in a
// later update, as the pass walks only entries_.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager::addAction: needs an action and a target; ignored");
        return;
    }
    // Dead entries do not count as duplicates, so an action removed during a pass can be added
    // again at once, while its old entry still waits to be purged.
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (!e.dead && e.action.get() == action) {
                log("ActionManager::addAction: action already running; clone it to run it twice");
                return;
            }
    target->retain();
    // operator[] creates a missing count as 0, so the first action of a node brings it to 1.
    ++live_[target];
    Entry e{RefPtr<Action>(action), target, paused};
    (inUpdate_ ? added_ : entries_).push_back(e);
    action->startWithTarget(target);
}

void ActionManager::markDead(Entry& e) {
    e.dead = true;
    // The entry is erased at zero, which lets hasLive() test for mere presence. With two actions
    // on a node the count goes 2, 1, then disappears.
    auto it = live_.find(e.target);
    if (it != live_.end() && --it->second <= 0) live_.erase(it);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target || !hasLive(target)) return;
    // Actions are collected first and stopped after the walk: stop() is virtual and may call back
    // into the manager, and a list that grew or was purged would break the loops. The references
    // also keep the actions alive until then.
    std::vector<RefPtr<Action>> gone;
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (!e.dead && e.target == target) {
                markDead(e);
                gone.push_back(e.action);
            }
    for (auto& a : gone) a->stop();
    if (!inUpdate_) purge();  // else when the pass ends
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // The entry may hold the last reference, and stop() can re-enter the manager and purge it.
    RefPtr<Action> hold(action);
    bool found = false;
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (!e.dead && e.action.get() == action) {
                markDead(e);
                found = true;
            }
    if (!found) return;
    action->stop();
    if (!inUpdate_) purge();
}

// Removes a single match; further actions with the same tag on this node keep running.
void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* a = getActionByTag(tag, target)) removeAction(a);
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    // A null target ends here too, since addAction() lets no null key into live_.
    if (!hasLive(target)) return nullptr;
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (!e.dead && e.target == target && e.action->getTag() == tag) return e.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(Node* target) const {
    if (!hasLive(target)) return 0;
    size_t n = 0;
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (!e.dead && e.target == target) ++n;
    return n;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (!e.dead) ++n;
    return n;
}

bool ActionManager::hasActiveActions() const {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (!e.dead && !e.paused) return true;
    return false;
}

// During a pass this also holds back the target's entries that the loop has not reached yet.
void ActionManager::pauseTarget(Node* target) {
    if (!hasLive(target)) return;  // dead entries' flags do not matter
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e.target == target) e.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (!hasLive(target)) return;
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e.target == target) e.paused = false;
}

void ActionManager::update(float dt) {
    if (inUpdate_) {
        log("ActionManager::update: called from inside an action; ignored");
        return;
    }
    inUpdate_ = true;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].dead || entries_[i].paused) continue;
        RefPtr<Action> action = entries_[i].action;
        RefPtr<Node> target(entries_[i].target);
        action->step(dt);
        // Looked up again after the step, which may have marked this entry dead. In that case
        // stop() has already run and the count is already lowered; skipping the check would do
        // both twice.
        Entry& e = entries_[i];
        if (!e.dead && action->isDone()) {
            markDead(e);
            action->stop();
        }
    }
    inUpdate_ = false;
    purge();
}

void ActionManager::purge() { purgeDeadEntries(entries_, added_); }

void ActionManager::clear() {
    // The same collect-then-stop order as in removeAllActionsFromTarget(). Called during a pass,
    // it leaves the entries in place, and the loop skips them as dead.
    std::vector<RefPtr<Action>> live;
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (!e.dead) {
                markDead(e);
                live.push_back(e.action);
            }
    for (auto& a : live) a->stop();
    if (!inUpdate_) purge();
}

}  // namespace eng

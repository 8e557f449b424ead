// Per-frame updates and timed callbacks keyed by (target, key). Callbacks may
// add or remove schedules, including their own, while they run.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    // target's update(dt) every frame, in order of registration.
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    // interval 0 = every frame; repeat = runs after the first (-1 for ever); delay before the first.
    void schedule(Callback cb, Node* target, const std::string& key, float interval, int repeat, float delay,
                  bool paused);
    void unschedule(const std::string& key, Node* target);
    void unscheduleAllForTarget(Node* target);
    bool isScheduled(const std::string& key, Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    // Not tied to a node (engine services).
    void performFunctionInNextFrame(std::function<void()> fn);

    void update(float dt);
    void clear();
    // Seconds until the next callback is due: 0 while anything runs every frame,
    // a large number when nothing is scheduled at all.
    float secondsUntilDue() const;

private:
    struct Entry {
        Node* target;  // retained while the entry is alive
        std::string key;
        Callback cb;
        float interval, delay, elapsed = 0;
        int repeat, runs = 0;
        bool paused, dead = false, isUpdate = false, first = true;
    };
    void purge();

    std::vector<Entry> entries_, added_;
    std::vector<std::function<void()>> nextFrame_;
    bool inUpdate_ = false;
};

}  // namespace eng

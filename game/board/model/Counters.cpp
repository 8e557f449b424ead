/*
 * Applies game events to counters that live elsewhere: the const methods write through the
 * struct's pointers into whatever storage the owner bound. Merges, coins and tool uses all pass
 * through advanceTask, which ignores ids out of range.
 */
#include "game/board/model/Counters.h"

#include <algorithm>
#include <cstdint>

#include "game/board/model/BoardModel.h"

namespace board {

namespace {

// Adds in 64 bits and clamps, so 2147483647 + 1 stays 2147483647 instead of overflowing.
int saturated(int a, int64_t b) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

}  // namespace

void Counters::advanceTask(int id, int delta) const {
    if (id < 0 || id >= kTaskCount) return;
    int target = taskTarget[id * taskStride];
    int64_t sum = int64_t{taskCount[id]} + delta;
    // With target 10 and count 9, a delta of 3 gives 10; a delta of -12 gives 0.
    taskCount[id] = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(sum, target)));
}

void Counters::merged(int v, int length) const {
    int tasks[2];
    for (int i = 0, k = tasksForMerge(v, length, tasks); i < k; ++i) advanceTask(tasks[i]);
    *score = saturated(*score, mergeScore(v, length));
    if (*highScore < *score) *highScore = *score;
}

void Counters::placed(int w) const {
    if (w > *bestNumId) *bestNumId = w;
    if (modeBest && *modeBest < w) *modeBest = w;
}

void Counters::coinPaid() const {
    *coins = saturated(*coins, 1);
    for (int id : kCoinTasks) advanceTask(id);
}

void Counters::toolUsed(bool hammer) const {
    advanceTask(kToolTask);
    if (hammer) advanceTask(kHammerTask);
}

int Counters::takePrice() const {
    int before = *coins;
    *coins = std::max(0, *coins - kToolPrice);
    return before - *coins;
}

}  // namespace board

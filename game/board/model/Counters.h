// The counters a game changes (score and high score, coins, bests, task and word
// progress), changed only here. They live where their owner keeps them: the model
// game's own record, or the player data the save file writes, so the board screen
// and the model count the same way and the screen needs no copy of its own.
#pragma once

namespace board {

constexpr int kTaskCount = 22;
constexpr int kWordLength = 5;

struct Counters {
    int* score = nullptr;
    int* highScore = nullptr;
    int* coins = nullptr;
    int* bestNumId = nullptr;  // over every mode
    int* modeBest = nullptr;   // over this mode; null when the mode has no slot
    int* taskId = nullptr;
    int* taskCount = nullptr;         // kTaskCount of them
    const int* taskTarget = nullptr;  // task i's target at taskTarget[i * taskStride]
    int taskStride = 1;
    int* wordId = nullptr;
    int* wordCount = nullptr;

    // Moves a task's count by `delta`, held within 0 … its target.
    void advanceTask(int id, int delta = 1) const;
    // A chain of `length` tiles of value id `v` was released: its tasks, its score and the high score.
    void merged(int v, int length) const;
    // A merged tile of value id `w` was placed: the bests it beats.
    void placed(int w) const;
    // A collected coin arrived: one coin and the tasks that count coins.
    void coinPaid() const;
    // A letter of the current word was collected.
    void letterCollected() const { ++*wordCount; }
    // A tool acted (every tool counts; the hammer has a task of its own).
    void toolUsed(bool hammer) const;
    // A tool's price: coins go down by it, never below 0. Returns how much was taken.
    int takePrice() const;
};

}  // namespace board

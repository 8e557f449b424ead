// What the step after an undo snapshot earned beyond its grid (score, task and
// word progress, coins), so that an undo takes it back with the board. The save
// file keeps the grids only; a book belongs to its snapshot while the stored grid
// is the one it was taken with, and a snapshot without one is not offered.
#pragma once
#include "game/board/model/BoardModel.h"
#include "game/board/model/Counters.h"

namespace board {

struct StepBook {
    int step = 0;  // 0: no book
    int grid[kRows][kCols][2] = {};
    int score = 0;
    int taskId = 0;
    int taskCount[kTaskCount] = {};
    int wordId = 0;
    int wordCount = 0;
    // Coins the step took and paid since the snapshot; dialogs' rewards are not in it.
    int coins = 0;
};

// The books of one mode's two snapshots, kept in the order of the snapshots.
class UndoBooks {
public:
    // The book for the snapshot pushUndo writes next with `count` held (0 … 2); with two held
    // the newer book moves down first, as its snapshot does. Filled by the caller.
    StepBook& forPush(int count);
    // Whether book i (0 older, 1 newer) belongs to `cells`.
    bool matches(int i, const SavedCells& cells) const;
    // Snapshots whose books this run does not hold are dropped: `count` falls to those it
    // holds (a newer one alone moves to the older slot). True when something was dropped.
    bool forgetUnbooked(int& count, SavedCells& older, SavedCells& newer);
    // The step of the newest snapshot when its book is held, else 0.
    int currentStep(int count, const SavedCells& older, const SavedCells& newer) const;
    // The book of the newest snapshot (count 1 or 2).
    const StepBook& newest(int count) const { return books_[count >= 2 ? 1 : 0]; }
    void addCoins(int step, int coins);

private:
    StepBook books_[2];
};

// Stores the grid a book belongs to.
void recordGrid(StepBook& book, const SavedCells& cells);

// A fresh book for the snapshot `cells`, as step `step`, holding the counters as they are now.
void openBook(StepBook& book, int step, const SavedCells& cells, const Counters& now);
// Takes back what the book's step earned: score, task and word progress and its coins (never
// below 0). A task or word taken up since keeps its own fresh count; bests are not in a book.
void takeBack(const StepBook& book, const Counters& now);

}  // namespace board

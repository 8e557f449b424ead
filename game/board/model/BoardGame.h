// One game on the board as plain data: the grid, the counters a move changes
// (score, coins, task and word progress, bests), the moves and time left, the
// hint, the end test, the tools and undo with the books of each step. The bot
// plays it directly, many at once (one per thread); the tests play it without
// any screen. The board screen shows the same rules through BoardModel.h.
#pragma once
#include <cstddef>
#include <vector>

#include "game/board/model/BoardMode.h"
#include "game/board/model/BoardModel.h"
#include "game/board/model/UndoBooks.h"

namespace board {

// What the player brings to a game and takes from it.
struct Progress {
    int coins = 0;
    int score = 0;
    int highScore = 0;
    int bestNumId = 0;  // over every mode
    int modeBest = 0;   // over this mode
    int taskId = 0;
    int taskCount[kTaskCount] = {};
    int taskTarget[kTaskCount] = {};
    // The current word's letters ('A' …) and how many of them were collected.
    char word[kWordLength] = {};
    int wordId = 0;
    int wordCount = 0;
    bool letterOnBoard[kWordLength] = {};

    bool taskComplete() const { return taskCount[taskId] >= taskTarget[taskId]; }
    bool wordComplete() const { return wordCount >= kWordLength; }
};

// What one step did, for whoever shows or counts it.
struct MoveResult {
    bool merged = false;
    bool win = false;  // a chain of 2048 or more: nothing merged
    int value = 0, length = 0, newValue = 0, score = 0;
    Cell at;
    int coins = 0, letters = 0;
    bool newGameBest = false;
    std::vector<FallStep> falls;
    bool gameOver = false;
};

enum class Tool { Double = 0, Hammer = 1, Shuffle = 2 };

class BoardGame {
public:
    BoardGame(int mode, const Progress& progress, RandomSource& rng);

    int mode() const { return mode_; }
    const Grid& grid() const { return grid_; }
    const Progress& progress() const { return progress_; }
    const std::vector<Cell>& hint() const { return hint_; }
    bool over() const { return over_; }
    int gameBest() const { return gameBest_; }
    int movesLeft() const { return movesLeft_; }
    double secondsLeft() const { return secondsLeft_; }
    int undoCount() const { return undoCount_; }
    int moves() const { return moves_; }

    // A released chain (cells first touched first). Refused (nothing changes, merged false)
    // when the game is over or the cells are no chain of two or more.
    MoveResult release(const std::vector<Cell>& chain);
    // A tool on `target` (the shuffle takes none). `byVideo`: the price is not taken.
    // False when it cannot act (game over, no coins, a target it refuses).
    bool useTool(Tool tool, Cell target, bool byVideo, MoveResult* out = nullptr);
    // Back to the board before the last step, with that step's score, coins, tasks and
    // word progress taken back. False when no step is held.
    bool undo();
    // The clock of a timed mode runs `seconds`; the game ends at 0.
    void tick(double seconds);

    // The player's record changed outside the board (a reward claimed on a dialog, a new word).
    void setProgress(const Progress& p) { progress_ = p; }
    // The same grid with one cell changed (tests); the hint and end test are run again.
    void setCell(int row, int col, int value, int addon = 0);

private:
    Counters counters();
    // The step of the newest snapshot, which a coin earned or a price paid now belongs to.
    int currentStep() const;
    void empty(Cell c, MoveResult& out);
    void refill(MoveResult& out);
    void pushUndo();
    void endTest();

    int mode_;
    Grid grid_;
    Progress progress_;
    RandomSource& rng_;
    std::vector<Cell> hint_;
    bool over_ = false;
    int gameBest_ = 0;
    int movesLeft_ = 0;
    double secondsLeft_ = 0;
    int moves_ = 0;
    // Two snapshots in the save file's layout, with the books of their steps, as the screen keeps them.
    SavedCells undoOlder_ = {}, undoNewer_ = {};
    int undoCount_ = 0;
    UndoBooks books_;
    int lastStep_ = 0;
};

}  // namespace board

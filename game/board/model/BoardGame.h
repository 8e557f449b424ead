// One game on the board as plain data: the grid, the counters a move changes
// (score, coins, task and word progress, bests), the moves and time left, the
// hint, the end test, the tools and undo with the books of each step.
//
// The bot and the tests play a game that keeps its own record and take whole
// steps (release, useTool, undo). The board screen plays the same game on the
// player data the save file writes and takes each step in the phases it shows
// them in: the merge at the release, the merged tile when its group lands, the
// fall and refill a moment later; a tool's snapshot when it is pressed, its
// effect when its target is tapped.
#pragma once
#include <cstddef>
#include <functional>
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

// The counters of a player's record kept in `p`.
Counters countersOf(Progress& p);

// Where a game keeps what outlives a step. A game of its own points these at itself;
// the board screen points them at the player data, so that what the rules change is
// what the save file writes.
struct GameStore {
    Counters counters;
    int* movesLeft = nullptr;
    int* gameBest = nullptr;
    // Undo: how many snapshots are held (0 … 2), the two in the save file's layout, their
    // books and the number of the last step booked.
    int* undoCount = nullptr;
    SavedCells* undoOlder = nullptr;
    SavedCells* undoNewer = nullptr;
    UndoBooks* books = nullptr;
    int* lastStep = nullptr;
    // The letter a new tile may carry now.
    std::function<LetterSpawn()> nextLetter;
};

// Who counts what an emptied tile carried: the game itself at once, or the board screen
// as it shows it (the tile counts its letter, a coin pays when its flight lands).
enum class Payout { AtOnce, Reported };

class BoardGame {
public:
    // A game that keeps its own record, dealt at once.
    BoardGame(int mode, const Progress& progress, RandomSource& rng);
    // A game on `store`; the grid stays empty until deal() or restore().
    BoardGame(int mode, GameStore store, RandomSource& rng, Payout payout);
    BoardGame(const BoardGame&) = delete;
    BoardGame& operator=(const BoardGame&) = delete;

    int mode() const { return mode_; }
    const Grid& grid() const { return grid_; }
    const Progress& progress() const { return progress_; }
    const std::vector<Cell>& hint() const { return hint_; }
    bool over() const { return over_; }
    int gameBest() const { return *store_.gameBest; }
    int movesLeft() const { return *store_.movesLeft; }
    double secondsLeft() const { return secondsLeft_; }
    int undoCount() const { return *store_.undoCount; }
    int moves() const { return moves_; }

    // --- questions about the grid as it stands
    // A blank waits for the fall (a chain may not start meanwhile).
    bool waitingForFall() const;
    bool canDoubleAt(Cell at) const;
    bool anyCanDouble() const;
    // Whether some tile carries add-on `addon` (a coin, a letter).
    bool carries(int addon) const;
    // The highest value id on the grid (0 for none).
    int highestValue() const;

    // --- whole steps (a game of its own)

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
    // The same grid with one cell changed; the hint and end test are run again.
    void setCell(int row, int col, int value, int addon = 0);

    // --- the phases of a step (the board screen)

    // A fresh grid (walls by mode); false when no deal had a move. Then the end test.
    bool deal();
    // The grid from saved cells (see gridFromSaved), then the end test; returns how many cells
    // were damaged.
    int restore(const SavedCells& cells, bool dropLetters);
    // A released chain's merge: an undo snapshot, the merge's counters, the chain's cells
    // emptied. False, with nothing changed, for a chain of 2048 or more (`out.win`) or cells
    // that are no chain.
    bool beginMerge(const std::vector<Cell>& chain, MoveResult& out);
    // The merged tile of value `value` lands on `at`: its bests, and a move spent.
    // `out.gameOver` is set when that was the mode's last move.
    void placeMerged(int value, Cell at, MoveResult& out);
    // Tiles fall into the blanks, new ones fill the rest; then the end test.
    std::vector<FallStep> fall();
    // The hint and end test on the grid as it stands; true when no move is left. Every step
    // that leaves no blank (deal, restore, setCell, fall, doubleTile, shuffle, takeBackStep)
    // runs it, so hint() is the grid's own after each.
    bool endTest();

    // The undo snapshot of a step that is about to change the grid.
    void snapshot();
    // Snapshots of an earlier run (their books are gone) are not offered. True when some went.
    bool forgetUnbooked();
    // The step the newest snapshot belongs to while its book is held, else 0: coins
    // earned or a price paid now belong to it.
    int currentStep() const;
    // The step an undo would take back (0: none).
    int undoStep() const;
    // The undo of the newest snapshot; `damaged` gets the cells it had to repair. False when
    // none is held.
    bool takeBackStep(int* damaged = nullptr);

    // A collected coin pays, booked to `step` so that undoing it takes the coin back.
    void payCoin(int step);
    // A tool's price, booked to the current step; returns what was taken.
    int payPrice();
    void toolUsed(Tool tool);
    // The double tool on `at`, then the end test; false when that tile cannot take it.
    bool doubleTile(Cell at);
    // The hammer on `at`: the tile is emptied (the fall comes next).
    void hammerTile(Cell at, MoveResult& out);
    // Shuffles the tiles; `from` gets where each one came from. False when no pass left a move.
    bool shuffle(Cell (&from)[kRows][kCols]);

private:
    void bindOwnStore();
    void empty(Cell c, MoveResult& out);

    int mode_;
    Grid grid_;
    Progress progress_;
    RandomSource& rng_;
    Payout payout_;
    GameStore store_;
    std::vector<Cell> hint_;
    bool over_ = false;
    double secondsLeft_ = 0;
    int moves_ = 0;
    // The record of a game of its own.
    int movesLeft_ = 0;
    int gameBest_ = 1;
    SavedCells undoOlder_ = {}, undoNewer_ = {};
    int undoCount_ = 0;
    UndoBooks books_;
    int lastStep_ = 0;
};

}  // namespace board

// The board's rules on plain data: a 5 × 5 grid of value ids and add-on ids,
// chain linking, the merge's value and score, the column-wise fall and refill,
// the hint search and end test, the shuffle, the tools' targets and the undo
// snapshots. Nothing here draws, sounds or knows a scene: the board screen and
// the bot ask these functions what happens and show or count it.
#pragma once
#include <vector>

namespace board {

constexpr int kRows = 5;
constexpr int kCols = 5;
constexpr int kWall = -1;
constexpr int kBlank = 0;
constexpr int kCoin = 1;
// Chains of this value id (2048) or more are never merged.
constexpr int kWinValue = 11;
// A search marks a visited cell by adding this to its value id.
constexpr int kVisitMark = 100;

struct Cell {
    int row = 0, col = 0;
    bool operator==(const Cell& o) const { return row == o.row && col == o.col; }
};

struct Grid {
    int value[kRows][kCols] = {};
    int addon[kRows][kCols] = {};
};

// One saved board in the save file's layout: value id, add-on id, a third int the board leaves alone.
using SavedCells = int[kRows][kCols][3];

// The random draws the rules make; the board screen passes the game's generator, the bot its own.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Uniform in 0 … n − 1; 0 for n ≤ 0.
    virtual int below(int n) = 0;
    // A chance of `percent` in 100 as the game rolls it.
    virtual bool chance(int percent) = 0;
};

// --- the value scale and the merge

// How many times 1 doubles without passing `v`: 0 for v ≤ 1, ⌊log2 v⌋ otherwise.
int numIdByDataValue(int v);
// A chain of `length` tiles of value id `v` merges into this value id.
inline int mergedValue(int v, int length) { return v + numIdByDataValue(length); }
// The face value of the merged tiles, held below 2^31.
int mergeScore(int v, int length);
// Praise effect of a merged chain: 0 up to 3 tiles, 1 up to 7, else 2.
inline int praiseLevel(int length) { return length <= 3 ? 0 : (length <= 7 ? 1 : 2); }
// The task ids a merge advances by one (at most two); returns how many.
int tasksForMerge(int v, int length, int out[2]);
// The tasks a collected coin advances by one, and the tools' tasks (every tool; the hammer too).
constexpr int kCoinTasks[] = {0, 15, 16, 17, 18};
constexpr int kToolTask = 20;
constexpr int kHammerTask = 19;
// What each paid tool costs in coins; a player needs more than this to pay.
constexpr int kToolPrice = 25;

// The double tool takes a tile of a 2 or a 4, or one below the game's best.
inline bool canDouble(int v, int gameBest) { return v > 0 && (v <= 2 || v < gameBest); }

// --- dealing and restoring

// A fresh grid of values 1 … 3 (walls by mode), dealt again up to 50 times until it has a move.
// False when even the last deal has none.
bool dealGrid(int mode, RandomSource& rng, Grid& out);
// A grid from saved cells: walls by mode; a blank or a damaged value gets a fresh tile, a damaged
// add-on none; letters dropped when asked. Returns how many cells were damaged.
int gridFromSaved(int mode, const SavedCells& cells, bool dropLetters, RandomSource& rng, Grid& out);
void writeSaved(const Grid& g, SavedCells& cells);

// --- chain linking

enum class ChainStep { Refused, Extended, Backtracked };
// What a finger reaching `to` does to the chain whose end is chain[cur]: extend it (a
// neighbour of the same value not in the chain), cut it back to `to` (a neighbour that is
// an earlier chain cell; `backTo` gets its index), or nothing.
ChainStep stepChain(const Grid& g, const std::vector<Cell>& chain, int cur, Cell to, int* backTo);

// --- fall and refill

// One step of the refill in the order the rules make them: a tile falls from
// (fromRow, col) to (toRow, col), or a new tile is made for (toRow, col), `above`
// cells over the top (0 for the first new tile of its column).
struct FallStep {
    bool spawn;
    int col, fromRow, toRow;
    int value, addon, above;
};

// Which letter a new tile may carry: the add-on id of the word's next missing
// letter (0: none may spawn) and the flag that says it is on the board already.
struct LetterSpawn {
    int addon = 0;
    bool* onBoard = nullptr;
};

// Drops the tiles over every blank and fills the rest from the top, column by column from
// the left, each column from the bottom up. Draws value, then coin, then letter per new tile.
std::vector<FallStep> fallAndRefill(Grid& g, RandomSource& rng, LetterSpawn letter);
// The fall alone: blanks with nothing above them stay blank (the tutorial's boards).
std::vector<FallStep> fallTiles(Grid& g);

// --- hints and the end test

// The largest group of two or more equal, edge-connected tiles (walls and blanks
// left out), the first found in the row-by-row scan winning ties, in the order the
// flood fill meets them. Empty when no move is left.
std::vector<Cell> findHint(const Grid& g, int rows = kRows, int cols = kCols);
// The flood fill of one group: a downward run with three side branches (left, up, right).
// Cells of `numId` are appended to `group` and marked by adding kVisitMark, so each is taken once.
void searchSameColor(int (&v)[kRows][kCols], int rows, int cols, int row, int col, int numId,
                     std::vector<Cell>& group);
bool hasMove(const Grid& g);

// --- the shuffle

// Shuffles the non-wall tiles, up to 100 passes, stopping after the first that leaves a move.
// `from[r][c]` gets the cell the tile now in (r, c) came from. True when a move exists.
bool shuffleGrid(Grid& g, RandomSource& rng, Cell (&from)[kRows][kCols]);

// --- undo snapshots (two per mode; `count` is 0 … 2 and `newer` is the second one)

// Pushes `g`; with two held, the older is dropped.
void pushUndo(const Grid& g, int& count, SavedCells& older, SavedCells& newer);
// The snapshot an undo restores, or null when none is held.
const SavedCells* newestUndo(int count, const SavedCells& older, const SavedCells& newer);

}  // namespace board

/*
 * Applies the board's rules to a Grid the caller owns, drawing chance from the caller's
 * RandomSource. Nothing is kept between calls: undo slots, their count and the letter flag are
 * passed in and changed in place. Dealing and shuffling repeat until hasMove finds an equal pair,
 * while findHint floods whole groups on a copy. A merge's blanks are closed by the fall, whose
 * order of draws decides which tiles a given generator brings.
 */
#include "game/board/model/BoardModel.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <utility>

#include "game/board/model/BoardMode.h"

namespace board {

namespace {

// Value ids a refill draws from: a 2 or a 4 with 2/5 each, an 8 with 1/5.
const int kRefillTable[5] = {1, 1, 2, 2, 3};
// A fresh deal without a move is dealt again, this many times at most.
constexpr int kDealTries = 50;
constexpr int kShufflePasses = 100;
// Percent rolls of a new tile's add-on.
constexpr int kCoinChance = 10;
// Rolled only after the coin roll fails, so with a letter free to spawn about 4.5 new tiles in 100
// carry it (5% of the other 90%).
constexpr int kLetterChance = 5;
// Values beyond this can only come from a damaged save.
constexpr int kMaxSavedValue = 20;
constexpr int kMaxAddon = 27;

bool inGrid(int r, int c) { return r >= 0 && r < kRows && c >= 0 && c < kCols; }

}  // namespace

// Needs a scratch grid, since the marks stay in `v`. Marking before the side calls ends the
// recursion: a branch coming back finds numId + 100 and returns. The upward call starts its own
// run at r − 1, which stops at the marked cell below.
void searchSameColor(int (&v)[kRows][kCols], int rows, int cols, int row, int col, int numId,
                     std::vector<Cell>& group) {
    if (rows > kRows) rows = kRows;
    if (cols > kCols) cols = kCols;
    if (row < 0 || col < 0 || row >= rows) return;
    for (int r = row; r < rows; ++r) {
        if (col >= cols) return;
        if (v[r][col] != numId) return;
        group.push_back({r, col});
        v[r][col] += kVisitMark;
        searchSameColor(v, rows, cols, r, col - 1, numId, group);
        searchSameColor(v, rows, cols, r - 1, col, numId, group);
        searchSameColor(v, rows, cols, r, col + 1, numId, group);
    }
}

// The shift drops remainders: 5 goes to 2, then 1, giving 2, so chains of 4 to 7 tiles all raise
// the value id by 2.
int numIdByDataValue(int v) {
    int n = 0;
    for (; v > 1; v >>= 1) ++n;
    return n;
}

int mergeScore(int v, int length) {
    if (length <= 0) return 0;
    // The exponent is held to 0 … 40 to keep the 64-bit shift defined. Four tiles of id 3 score 8
    // × 4 = 32.
    long long face = 1LL << (v > 0 ? (v < 40 ? v : 40) : 0);
    long long s = face * length;
    return s > INT_MAX ? INT_MAX : static_cast<int>(s);
}

int tasksForMerge(int v, int length, int out[2]) {
    int count = 0;
    if (v >= 1 && v <= 5 && length >= 8) {
        static const int kChainTask[6] = {0, 1, 11, 12, 13, 14};
        out[count++] = kChainTask[v];
    }
    int made = mergedValue(v, length);
    // Eight tiles of id 2 report task 11 for their length and, as they make id 5, task 4 as well;
    // two tiles of id 1 make id 2 and report nothing.
    if (made >= 3 && made <= 11) out[count++] = made - 1;
    return count;
}

bool dealGrid(int mode, RandomSource& rng, Grid& out) {
    bool moves = false;
    // No game may be lost before its first touch (about 1 deal in 100 on the 3 × 3 field).
    for (int tries = 0; tries < kDealTries && !moves; ++tries) {
        out = Grid();
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                out.value[r][c] = isWallCell(mode, r, c) ? kWall : 1 + rng.below(3);
        moves = hasMove(out);
    }
    // On false, `out` still holds the last deal.
    return moves;
}

int gridFromSaved(int mode, const SavedCells& cells, bool dropLetters, RandomSource& rng, Grid& out) {
    int damaged = 0;
    out = Grid();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            // Walls come from the mode, whatever was saved there; a saved wall value inside the
            // field counts as damage below.
            if (isWallCell(mode, r, c)) {
                out.value[r][c] = kWall;
                continue;
            }
            int v = cells[r][c][0], a = cells[r][c][1];
            // A blank saved between a merge and its refill gets the fresh tile the refill would have brought.
            if (v == kBlank) {
                v = 1 + rng.below(3);
            } else if (v < 1 || v > kMaxSavedValue) {
                v = 1 + rng.below(3);
                ++damaged;
            }
            if (a < 0 || a > kMaxAddon) {
                a = 0;
                ++damaged;
            }
            // Follows the range check, so a bad add-on is counted even when letters are dropped,
            // while a dropped letter is no damage.
            if (dropLetters && a > kCoin) a = 0;
            out.value[r][c] = v;
            out.addon[r][c] = a;
        }
    return damaged;
}

void writeSaved(const Grid& g, SavedCells& cells) {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            cells[r][c][0] = g.value[r][c];
            cells[r][c][1] = g.addon[r][c];
        }
}

ChainStep stepChain(const Grid& g, const std::vector<Cell>& chain, int cur, Cell to, int* backTo) {
    if (chain.empty() || cur < 0 || cur >= static_cast<int>(chain.size()) || !inGrid(to.row, to.col))
        return ChainStep::Refused;
    Cell end = chain[cur];
    if (g.value[to.row][to.col] != g.value[end.row][end.col]) return ChainStep::Refused;
    int dr = to.row - end.row, dc = to.col - end.col;
    bool neighbour = (dc == 0 && (dr == 1 || dr == -1)) || (dr == 0 && (dc == 1 || dc == -1));
    if (!neighbour) return ChainStep::Refused;
    int index = -1;
    bool inChain = false;
    for (int i = 0; i < static_cast<int>(chain.size()); ++i)
        if (chain[i] == to) {
            inChain = true;
            // The chain's last cell gets no index and is refused. With cells A, B, C and the end
            // at C, going back to B gives index 1.
            if (i + 1 < static_cast<int>(chain.size())) index = i;
        }
    if (!inChain) return ChainStep::Extended;
    if (index < 0) return ChainStep::Refused;
    if (backTo) *backTo = index;
    return ChainStep::Backtracked;
}

namespace {

// The fall, and the refill when a generator is given.
std::vector<FallStep> fall(Grid& g, RandomSource* refill, LetterSpawn letter) {
    std::vector<FallStep> steps;
    for (int c = 0; c < kCols; ++c) {
        int above = 0;
        // Working bottom up, each tile drops once, straight to its final row. A column 2, 0, 1, 0,
        // 3 from the top drops the 1 to row 3, then the 2 to row 2; rows 1 and 0 get new tiles
        // with `above` 0 and 1.
        for (int r = kRows - 1; r >= 0; --r) {
            if (g.value[r][c] != kBlank) continue;
            int k = r - 1;
            while (k >= 0 && (g.value[k][c] == kWall || g.value[k][c] == kBlank)) --k;
            if (k >= 0) {
                // The blank goes up in the faller's place and is met again further up.
                g.value[r][c] = g.value[k][c];
                g.addon[r][c] = g.addon[k][c];
                g.value[k][c] = kBlank;
                g.addon[k][c] = 0;
                steps.push_back({false, c, k, r, g.value[r][c], g.addon[r][c], 0});
                continue;
            }
            if (!refill) continue;
            int value = kRefillTable[refill->below(5)];
            int addon = 0;
            if (refill->chance(kCoinChance)) {
                // The roll stands before the tests on `letter`, so a draw is spent even when no
                // letter may spawn; reordering would shift later draws. The flag set below also
                // stops a second letter in the same refill.
                addon = kCoin;
            } else if (refill->chance(kLetterChance) && letter.addon > 0 && letter.onBoard &&
                       !*letter.onBoard) {
                addon = letter.addon;
                *letter.onBoard = true;
            }
            g.value[r][c] = value;
            g.addon[r][c] = addon;
            steps.push_back({true, c, -1, r, value, addon, above});
            ++above;
        }
    }
    return steps;
}

}  // namespace

std::vector<FallStep> fallAndRefill(Grid& g, RandomSource& rng, LetterSpawn letter) {
    return fall(g, &rng, letter);
}

std::vector<FallStep> fallTiles(Grid& g) { return fall(g, nullptr, LetterSpawn()); }

std::vector<Cell> findHint(const Grid& g, int rows, int cols) {
    if (rows > kRows) rows = kRows;
    if (cols > kCols) cols = kCols;
    int v[kRows][kCols];
    std::memcpy(v, g.value, sizeof v);
    std::vector<Cell> hint, group;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Visited cells (above the mark) and walls (−1 as unsigned) are skipped, and so
            // are blanks: two emptied cells are no move.
            if (static_cast<unsigned>(v[r][c]) > static_cast<unsigned>(kVisitMark) || v[r][c] == kBlank)
                continue;
            group.clear();
            searchSameColor(v, rows, cols, r, c, v[r][c], group);
            if (group.size() >= 2 && group.size() > hint.size()) hint = group;
        }
    return hint;
}

bool hasMove(const Grid& g) {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            int v = g.value[r][c];
            if (v <= 0) continue;
            // Down and right are enough: each neighbouring pair is met from its upper or left
            // cell.
            if ((r + 1 < kRows && g.value[r + 1][c] == v) || (c + 1 < kCols && g.value[r][c + 1] == v))
                return true;
        }
    return false;
}

bool shuffleGrid(Grid& g, RandomSource& rng, Cell (&from)[kRows][kCols]) {
    // Set once, before the passes, so the swaps add up and `from` still names the starting cell
    // after several of them.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) from[r][c] = {r, c};
    bool moves = false;
    std::vector<Cell> list;
    // `moves` starts false, so a grid that already has a move is still shuffled once. If no pass
    // leaves one, the last pass's order stays.
    for (int pass = 0; pass < kShufflePasses && !moves; ++pass) {
        // Every tile in row order goes to a random place in the list (the first to place 0).
        list.clear();
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                if (g.value[r][c] == kWall) continue;
                int at = rng.below(static_cast<int>(list.size()));
                list.insert(list.begin() + at, Cell{r, c});
            }
        // Entries j and n − 1 − j trade cells; with an odd count the middle one stays.
        std::size_t n = list.size();
        for (std::size_t j = 0; j < n / 2; ++j) {
            Cell a = list[j], b = list[n - 1 - j];
            std::swap(g.value[a.row][a.col], g.value[b.row][b.col]);
            std::swap(g.addon[a.row][a.col], g.addon[b.row][b.col]);
            std::swap(from[a.row][a.col], from[b.row][b.col]);
        }
        moves = hasMove(g);
    }
    return moves;
}

// A lone snapshot sits in `older`; after pushes A, B, C the slots hold B and C. A count outside 0
// … 2 is taken as none held.
void pushUndo(const Grid& g, int& count, SavedCells& older, SavedCells& newer) {
    if (count < 0 || count > 2) count = 0;
    if (count == 0) {
        writeSaved(g, older);
        count = 1;
    } else if (count == 1) {
        writeSaved(g, newer);
        count = 2;
    } else {
        // Must come before the write to `newer`, or the second snapshot would be lost.
        std::memcpy(older, newer, sizeof(SavedCells));
        writeSaved(g, newer);
    }
}

// Points into the caller's slots, so read it before the next pushUndo; lowering the count is left
// to the caller.
const SavedCells* newestUndo(int count, const SavedCells& older, const SavedCells& newer) {
    if (count < 1) return nullptr;
    return count >= 2 ? &newer : &older;
}

}  // namespace board

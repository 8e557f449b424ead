// The board modes in one table: the playing field inside the 5 × 5 grid, where
// the grid sits, the moves or seconds a game may last and what a mode adds.
// Everything that asks "which mode is this" asks here, so a limit is written once.
#pragma once

namespace board {

struct BoardMode {
    int id;
    const char* name;
    // The playing field: rows firstRow … lastRow and columns firstCol … lastCol; the rest are walls.
    int firstRow, lastRow, firstCol, lastCol;
    // Centre of cell (0, 0) in design units (the grid's origin) before the tall-screen raise.
    int startX, startY;
    int moves;      // merges a game may make; 0: no limit
    int seconds;    // seconds a game may last once the clock runs; 0: no clock
    bool letters;   // the word quest's letters spawn on this board
    bool tutorial;  // the tutorial is offered when no board is saved
};

// Board modes 0 … kModeCount − 1.
constexpr int kModeCount = 7;
constexpr int kClassicMode = 0;

// The row of `mode`; an id outside the table gets the classic mode's row.
const BoardMode& modeRule(int mode);
bool isBoardMode(int mode);
bool isWallCell(int mode, int row, int col);
inline bool isMoveLimited(int mode) { return modeRule(mode).moves > 0; }
inline bool isTimed(int mode) { return modeRule(mode).seconds > 0; }

// A merge in a move-limited mode spends a move; true when none is left (the game ends there).
inline bool spendMove(int mode, int& movesLeft) {
    if (!isMoveLimited(mode)) return false;
    if (movesLeft >= 1) --movesLeft;
    if (movesLeft >= 1) return false;
    movesLeft = 0;
    return true;
}

// The clock of a timed mode runs `dt`; true when it has run out (held at 0). The screen
// counts in float, the model in double: each keeps its own arithmetic.
template <class Seconds>
bool runClock(int mode, Seconds& left, Seconds dt) {
    if (!isTimed(mode)) return false;
    left -= dt;
    if (!(left <= 0)) return false;
    left = 0;
    return true;
}

}  // namespace board

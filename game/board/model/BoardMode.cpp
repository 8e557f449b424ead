/*
 * Keeps one constant row per board mode and answers lookups on it; a row is found by its index, so
 * its position must equal its `id`.
 */
#include "game/board/model/BoardMode.h"

namespace board {

namespace {

// Every field is centred on (360, 592): the 4 × 4 field's grid starts half a cell further in.
const BoardMode kModes[kModeCount] = {
    {0, "classic", 0, 4, 0, 4, 72, 880, 0, 0, true, true},
    {1, "3x3 field", 1, 3, 1, 3, 72, 880, 0, 0, false, false},
    {2, "4x4 field", 0, 3, 0, 3, 144, 808, 0, 0, false, false},
    {3, "30 moves", 0, 4, 0, 4, 72, 880, 30, 0, false, false},
    {4, "60 moves", 0, 4, 0, 4, 72, 880, 60, 0, false, false},
    {5, "120 seconds", 0, 4, 0, 4, 72, 880, 0, 120, false, false},
    {6, "60 seconds", 0, 4, 0, 4, 72, 880, 0, 60, false, false},
};

}  // namespace

bool isBoardMode(int mode) { return mode >= 0 && mode < kModeCount; }

const BoardMode& modeRule(int mode) { return kModes[isBoardMode(mode) ? mode : kClassicMode]; }

// Both ends of the field are inclusive: mode 1 keeps rows and columns 1 to 3, so 0 and 4 are walls
// there.
bool isWallCell(int mode, int row, int col) {
    const BoardMode& m = modeRule(mode);
    return row < m.firstRow || row > m.lastRow || col < m.firstCol || col > m.lastCol;
}

}  // namespace board

// Chain linking shared by the board screen and the tutorial's small board: the
// link line that follows the finger, the extend-or-backtrack decision, adding
// a link and the end-of-moves wave (the rules themselves are the board model's).
#pragma once
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

class ObjNum;
class ObjLine;

namespace chainlink {

constexpr int kRows = 5;
constexpr int kCols = 5;
constexpr float kCellPitch = 144.0f;
using Grid = ObjNum* [kRows][kCols];

// Turns `line` towards `point` and stretches it to reach it (one cell at scale 1).
void pointLine(ObjLine* line, const eng::Vec2& point);

// Whether `tile` extends the chain from its end (chain[cur]). When it is the
// chain tile right before the end, the chain is cut back to it (lines taken off
// their parent, pressed flags cleared) and the answer is no.
bool extendOrBacktrack(std::vector<ObjNum*>& chain, std::vector<ObjLine*>& lines, int& cur, ObjNum* tile);

// Appends `tile` to the chain with a fresh zero-length line of `lineNumId` at
// `centre`, added to `parent` at draw order `z`; the tile is marked pressed.
void addLink(eng::Node* parent, std::vector<ObjNum*>& chain, std::vector<ObjLine*>& lines, ObjNum* tile,
             const eng::Vec2& centre, int lineNumId, int z);

// The sound of a chain grown to `length` tiles ("…_01" for the first tile, capped at 15).
std::string linkSound(int length);

// The end-of-moves wave: each tile, column by column from the bottom, pulses
// 0.1 s after the one before. Returns how long the wave lasts in seconds.
float playEndWave(Grid& grid, int actionTag);

}  // namespace chainlink

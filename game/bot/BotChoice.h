// How the bot picks its chain, shared by the bot that plays the board model and
// the one that drags through the board screen: the groups of equal neighbours,
// the longest path through a group, and the three policies.
#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "game/board/model/BoardModel.h"

enum class BotPolicy { HINT, GREEDY, RANDOM };

namespace botchoice {

struct Cell {
    int r, c;
};
using Values = int[board::kRows][board::kCols];

// Groups of two or more edge-connected equal tiles, in scan order.
std::vector<std::vector<Cell>> groups(const Values& v);
// Longest simple path through `cells` (one value), within a search budget.
std::vector<Cell> longestIn(const std::vector<Cell>& cells);
// The chain `policy` drags, given the board's values, its hint and its groups (not empty).
std::vector<Cell> choose(BotPolicy policy, const Values& v, const std::vector<Cell>& hint,
                         const std::vector<std::vector<Cell>>& gs, std::mt19937_64& rng);

}  // namespace botchoice

// The balancing bot on the board model: one whole game played in-process on
// plain data, as the screen bot plays it on a fresh install (10 coins, the first
// task and word, the same policies, dialogs answered the same way), with time
// charged as the board screen's animations take it. Thread-safe: each call has
// its own generator, board and player data.
#pragma once
#include <cstdint>
#include <vector>

#include "game/board/model/BoardModel.h"
#include "game/bot/BotPlayer.h"

// `seed` seeds the game's random numbers (as --seed seeds the screen's), and the
// bot's own choices as playBotGame's caller derives them.
BotGameResult playModelGame(int mode, BotPolicy policy, uint64_t seed);

// Frames the board screen takes for the steps of a move, as the model bot charges them.
namespace botclock {
// From the release of a chain of `length` tiles (dragged over `length` frames) until the
// board takes the next chain: the merge, the 0.05 s wait and the slowest tile's fall.
int moveFrames(int length, const std::vector<board::FallStep>& falls);
}  // namespace botclock

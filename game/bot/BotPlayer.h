// The balancing bot's player: one whole game on the running board screen, its
// chains dragged through the driver's touches (the dispatcher and the board's
// own touch handling decide what they do), its dialogs answered by their buttons.
#pragma once
#include <cstdint>
#include <string>

#include "game/bot/BotChoice.h"

namespace eng {
class Driver;
}

// "hint", "greedy", "random"; false for anything else.
bool parseBotPolicy(const std::string& name, BotPolicy* out);
const char* botPolicyName(BotPolicy p);

struct BotGameResult {
    int mode = 0;
    int moves = 0;       // chains released and merged
    double seconds = 0;  // virtual time from the first possible move to the end
    int score = 0;
    int bestNumId = 0;  // best tile of the game, 2^id
    int coinsEarned = 0, coinsSpent = 0;
    int tasks = 0, words = 0;
    int hintOnly = 0;    // moves where the hint group was the only group on the board
    bool won = false;    // a chain of 2048 opened the win screen
    bool stuck = false;  // the game did not end on its own (move cap, a dialog that would not close)
};

// One line without blanks inside fields, and back; false for a damaged line.
std::string botResultToLine(const BotGameResult& r);
bool botResultFromLine(const std::string& line, BotGameResult* out);

// Plays the board that is (or is about to be) running until the game ends.
// `seed` drives the bot's own choices; the game's randomness is the caller's.
BotGameResult playBotGame(eng::Driver& driver, BotPolicy policy, uint64_t seed);

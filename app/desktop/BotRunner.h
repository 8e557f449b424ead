// `pairlink --bot N`: N whole games per mode on the board model, on worker
// threads in this process. `pairlink --bot-screen N`: the same through the board
// screen, each game in a worker process of its own (forked before any game code
// runs, so every game starts from a fresh install). As many workers as the
// process has cores unless told; the table goes to stdout.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/bot/BotPlayer.h"

struct BotRunOptions {
    int games = 0;  // per mode
    std::vector<int> modes;
    BotPolicy policy = BotPolicy::HINT;
    unsigned seed = 0;
    std::string report;   // "" or FILE.svg, FILE.png, FILE.json
    std::string dataDir;  // "" = a temporary directory; games never touch its save file
    std::string font;     // for a PNG report
    int workers = 0;      // 0 = one per core this process may use
};

// Runs in the worker: sets the game up in `dataDir`, seeds it and plays one game.
using BotGameFn = std::function<BotGameResult(int mode, uint64_t gameSeed, const std::string& dataDir)>;

// The seed of game `index` of `mode`: fixed by the run's seed alone, so the table
// does not depend on how many workers ran or in which order games finished.
uint64_t botGameSeed(unsigned runSeed, int mode, int index);

// Exit status: 0, or 1 when no game finished or the report could not be written.
int runBot(const BotRunOptions& options, const BotGameFn& play);
int runBotModel(const BotRunOptions& options);
// The cores this process may run on (sched_getaffinity, so taskset is honoured).
int botUsableCores();

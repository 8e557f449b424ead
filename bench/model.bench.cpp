// The board model's costs, with no screen: one move from release to the end of
// the refill and hint search, and a whole game of the model bot to its end.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Random.h"
#include "game/board/GameRandom.h"
#include "game/board/model/BoardGame.h"
#include "game/bot/ModelBot.h"

namespace {

board::Progress progress() {
    board::Progress p;
    p.coins = 10;
    for (int& t : p.taskTarget) t = 10;
    const char word[] = "APPLE";
    for (int i = 0; i < board::kWordLength; ++i) p.word[i] = word[i];
    return p;
}

// A pair of equal neighbours from the hint group (its first cell and a neighbour of it).
std::vector<board::Cell> pairFromHint(const board::BoardGame& g) {
    const std::vector<board::Cell>& h = g.hint();
    board::Cell a = h.front();
    for (const board::Cell& b : h)
        if ((a.row == b.row && (a.col - b.col == 1 || b.col - a.col == 1)) ||
            (a.col == b.col && (a.row - b.row == 1 || b.row - a.row == 1)))
            return {a, b};
    return {};
}

// One merge of two tiles in the classic mode: the merge, the fall and refill, the hint
// search and the end test. A finished game is dealt again outside the timing.
void BM_ModelMoveReleaseToRefillAndHint(benchmark::State& state) {
    eng::Random gen(7);
    GameRandom rng(gen);
    auto game = std::make_unique<board::BoardGame>(0, progress(), rng);
    for (auto _ : state) {
        if (game->over()) {
            state.PauseTiming();
            game = std::make_unique<board::BoardGame>(0, progress(), rng);
            state.ResumeTiming();
        }
        std::vector<board::Cell> chain = pairFromHint(*game);
        board::MoveResult m = game->release(chain);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_ModelMoveReleaseToRefillAndHint)->Unit(benchmark::kMicrosecond);

// A whole game of the model bot (hint policy), the seven modes in turn, on one core.
void BM_ModelBotGameToItsEnd(benchmark::State& state) {
    uint64_t seed = 1;
    long moves = 0;
    for (auto _ : state) {
        BotGameResult r = playModelGame(static_cast<int>(seed % board::kModeCount), BotPolicy::HINT, seed);
        moves += r.moves;
        ++seed;
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["moves/game"] =
        benchmark::Counter(static_cast<double>(moves) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ModelBotGameToItsEnd)->Unit(benchmark::kMicrosecond);

}  // namespace

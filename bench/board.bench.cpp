// The board screen's costs: one move from release to the end of the refill and
// hint search, one frame of the board with a dialog open (null renderer), and a
// whole headless game played by a bot that always takes the hint group.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "game/ads/ADsControl.h"
#include "game/app/AppDelegate.h"
#include "game/board/LayerPairlink.h"
#include "game/data/uiData.h"
#include "game/data/uiDataTime.h"
#include "game/host/HostService.h"
#include "game/screens/LayerGPause.h"
#include "game/ui/ObjNum.h"
#include "host/script/ScriptHost.h"
#include "platform/headless/NullRenderer.h"
#include "platform/headless/RecordingAudio.h"

namespace {

using eng::Director;
using eng::TouchPhase;

// A board screen of `mode` on a clean director with the null renderer, its
// opening dialog closed and its drop-in done.
class BoardRig {
public:
    explicit BoardRig(int mode) {
        eng::setLogSink([](const std::string&) {});
        Director* d = Director::getInstance();
        d->reset();
        d->setRenderer(&renderer);
        auto& files = eng::FileUtils::getInstance();
        files.reset();
        files.setResourceRoot(PAIRLINK_RES_ROOT);
        files.addSearchPath("res");
        char tmpl[] = "/tmp/pairlink-bench-XXXXXX";
        if (char* dir = mkdtemp(tmpl)) dataDir = dir;
        files.setWritablePath(dataDir);
        uiData::resetForTests();
        uiDataTime::resetForTests();
        AppDelegate::setClockThreadEnabled(false);
        eng::AudioEngine::getInstance()->setBackend(std::make_unique<eng::RecordingAudio>());
        setCurrentHost(std::make_unique<ScriptHost>());
        eng::Random::shared().seed(4242);
        uiData::curModeID = mode;
        scene = LayerPairlink::createScene();
        d->runWithScene(scene.get());
        frame();
        board = LayerPairlink::getRunningBoard();
        closeDialogs();
        frames(30);
    }
    ~BoardRig() {
        Director::getInstance()->reset();
        scene.reset();
        eng::FileUtils::getInstance().reset();
        uiData::resetForTests();
        std::string rm = "rm -rf '" + dataDir + "'";
        if (!dataDir.empty() && system(rm.c_str()) != 0) dataDir.clear();
        eng::setLogSink(nullptr);
    }

    void frame() { Director::getInstance()->mainLoop(1.0f / 60); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void closeDialogs() {
        std::vector<eng::RefPtr<eng::Node>> kids(board->getChildren().begin(), board->getChildren().end());
        for (auto& k : kids)
            if (k->getLocalZOrder() >= 999 && dynamic_cast<LayerBase*>(k.get()) &&
                k.get() != board->skillTouchLayer.get())
                k->removeFromParentAndCleanup(true);
    }
    void touch(TouchPhase p, int r, int c) {
        Director::getInstance()->getEventDispatcher()->dispatchTouch(
            p, 0, board->convertToWorldSpace(board->cellCenter(r, c)));
    }

    eng::NullRenderer renderer;
    std::string dataDir;
    eng::RefPtr<eng::Scene> scene;
    LayerPairlink* board = nullptr;
};

// A walk through the hint group: from its first tile, always on to the group
// neighbour with the fewest onward choices.
std::vector<ObjNum*> hintPath(const LayerPairlink& b) {
    // Sets of cells as bits (row * 5 + col): the bot's own work stays small next to the game's.
    auto bit = [](const ObjNum* t) {
        bool on = t->mapRow >= 0 && t->mapRow < 5 && t->mapCol >= 0 && t->mapCol < 5;
        return on ? uint32_t{1} << (t->mapRow * 5 + t->mapCol) : uint32_t{0};
    };
    uint32_t group = 0;
    int members = 0;
    for (const auto& t : b.hintNums)
        if (b.getCell(t->mapRow, t->mapCol) == t.get() && !(group & bit(t.get())))
            group |= bit(t.get()), ++members;
    std::vector<ObjNum*> path;
    if (members < 2) return path;
    path.reserve(static_cast<size_t>(members));
    ObjNum* cur = b.hintNums.front().get();
    uint32_t used = bit(cur);
    path.push_back(cur);
    auto nexts = [&](ObjNum* t, ObjNum** out) {
        int k = 0;
        for (auto [dr, dc] : {std::pair{0, 1}, {1, 0}, {0, -1}, {-1, 0}}) {
            ObjNum* n = b.getCell(t->mapRow + dr, t->mapCol + dc);
            if (n && (group & bit(n)) && !(used & bit(n))) out[k++] = n;
        }
        return k;
    };
    while (true) {
        ObjNum* options[4];
        int count = nexts(cur, options);
        if (count == 0) break;
        ObjNum* best = options[0];
        int fewest = 99;
        for (int i = 0; i < count; ++i) {
            ObjNum* o = options[i];
            ObjNum* onward[4];
            used |= bit(o);
            int k = nexts(o, onward);
            used &= ~bit(o);
            if (k < fewest) fewest = k, best = o;
        }
        used |= bit(best);
        path.push_back(best);
        cur = best;
    }
    return path;
}

const int kGrid[5][5] = {{1, 2, 3, 1, 2}, {3, 1, 2, 3, 1}, {2, 3, 1, 2, 3}, {1, 2, 3, 1, 2}, {3, 3, 2, 3, 1}};

// Release of a two-tile chain through the dispatcher, the merge, then the fall
// and refill with the hint search and end test, as the fall would run it.
void BM_BoardMoveReleaseToRefillAndHints(benchmark::State& state) {
    BoardRig rig(0);
    LayerPairlink* b = rig.board;
    for (auto _ : state) {
        state.PauseTiming();
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) b->setCellForTest(r, c, kGrid[r][c]);
        b->rebuildHintsForTest();
        rig.touch(TouchPhase::BEGAN, 4, 0);
        rig.touch(TouchPhase::MOVED, 4, 1);
        state.ResumeTiming();
        rig.touch(TouchPhase::ENDED, 4, 1);
        b->checkDownAndCreateNewElements();
        state.PauseTiming();
        rig.frames(4);  // the scheduled fall finds nothing left to do
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BoardMoveReleaseToRefillAndHints)->Unit(benchmark::kMicrosecond);

// The board screen behind the pause dialog: HUD refresh, idle hint, reward poll,
// timelines of 25 tiles and the dialog, drawn by the null renderer.
void BM_BoardFrameWithDialogOpen(benchmark::State& state) {
    BoardRig rig(5);
    LayerBase::showDialog(rig.board, LayerGPause::create());
    rig.frames(120);
    for (auto _ : state) rig.frame();
    state.counters["draws"] = rig.renderer.lastDrawCalls();
}
BENCHMARK(BM_BoardFrameWithDialogOpen)->Unit(benchmark::kMicrosecond);

// A whole game of 30 moves played through touches by a bot that drags along the
// hint group, with every frame run until the game is over.
// With the null renderer as the driver runs it: nothing drawn, no walk.
void BM_BoardBotGameToItsEnd(benchmark::State& state) {
    long moves = 0, framesRun = 0, games = 0;  // moves: merges made
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<BoardRig>(3);
        rig->renderer.setCounting(false);
        state.ResumeTiming();
        LayerPairlink* b = rig->board;
        for (int guard = 0; guard < 5000 && !b->isGameOver; ++guard) {
            std::vector<ObjNum*> path = hintPath(*b);
            if (path.size() >= 2) {
                rig->touch(TouchPhase::BEGAN, path[0]->mapRow, path[0]->mapCol);
                for (size_t i = 1; i < path.size(); ++i)
                    rig->touch(TouchPhase::MOVED, path[i]->mapRow, path[i]->mapCol);
                ObjNum* last = path.back();
                rig->touch(TouchPhase::ENDED, last->mapRow, last->mapCol);
            }
            rig->frame();
            ++framesRun;
            rig->closeDialogs();
        }
        ++games;
        moves += 30 - b->leftMoves;
        state.PauseTiming();
        rig.reset();
        state.ResumeTiming();
    }
    state.counters["moves/game"] = static_cast<double>(moves) / static_cast<double>(games);
    state.counters["frames/game"] = static_cast<double>(framesRun) / static_cast<double>(games);
    // Whole games per second on one core (budget: 250).
    state.counters["games/s"] = benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BoardBotGameToItsEnd)->Unit(benchmark::kMillisecond);

}  // namespace

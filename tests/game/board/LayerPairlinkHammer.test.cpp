// Random touch sequences against the board: two fingers out of order, touches
// off the board, on walls, during falls, during a tool and after the end, with
// HUD presses and rewards mixed in. The chain invariants and the grid must hold
// after every frame.
#include <random>

#include "tests/game/board/BoardFixture.h"

namespace boardtest {
namespace {

class HammerTest : public BoardTest {
protected:
    // Returns whether any chain was merged on the way.
    bool hammer(int mode, unsigned seed, int steps) {
        uiData::resetForTests();
        uiData::curCoin = 200;
        open(mode);
        std::mt19937 rng(seed);
        auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        auto point = [&]() -> eng::Vec2 {
            switch (pick(4)) {
                case 0:
                    return eng::Vec2(static_cast<float>(pick(800)) - 40, static_cast<float>(pick(1400)) - 60);
                case 1:
                    return at(pick(5), pick(5));  // a cell centre, walls included
                default:
                    return at(pick(5), pick(5)) +
                           eng::Vec2(static_cast<float>(pick(140)) - 70, static_cast<float>(pick(140)) - 70);
            }
        };
        for (int step = 0; step < steps; ++step) {
            int id = pick(5) == 0 ? 1 : 0;
            switch (pick(12)) {
                case 0:
                case 1:
                    down(point(), id);
                    break;
                case 2:
                case 3:
                    move(point(), id);
                    break;
                case 4:
                case 5:
                    // A finger that follows the grid: onto a cell next to the chain's end.
                    if (board->inLinking && !board->lineNums.empty()) {
                        ObjNum* end = board->lineNums.back();
                        static const int d[8][2] = {{0, 1}, {1, 0},   {0, -1}, {-1, 0},
                                                    {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
                        int k = pick(8);
                        // Half the time the finger knows where an equal neighbour is.
                        for (int j = 0; j < 4 && pick(2) == 0; ++j) {
                            ObjNum* n = board->getCell(end->mapRow + d[j][0], end->mapCol + d[j][1]);
                            if (n && n->numId == end->numId && !n->inPressed) k = j;
                        }
                        move(at(end->mapRow + d[k][0], end->mapCol + d[k][1]), id);
                    } else {
                        move(point(), id);
                    }
                    break;
                case 6:
                case 7:
                    up(point(), id);
                    break;
                case 8:
                    touch(eng::TouchPhase::CANCELLED, point(), id);
                    break;
                case 9: {
                    // HUD: tools, undo and now and then a new game or a theme reload.
                    int what = pick(8);
                    if (what < 4) {
                        press(std::vector<int>{2, 3, 4, 6}[what]);
                    } else if (what == 4) {
                        ADsControl::storeRewardResult(pick(2) == 0, 5 + pick(3));
                    } else if (what == 5) {
                        board->loadNewGameMapData();
                    } else if (what == 6) {
                        board->saveMapDataInfo();
                        board->ReloadThemeAllRes();
                    } else {
                        uiData::curCoin = pick(60);
                    }
                    closeDialogs();
                    break;
                }
                default:
                    frames(1 + pick(20));
                    break;
            }
            std::string bad = invariants();
            EXPECT_EQ(bad, "") << "mode " << mode << " seed " << seed << " step " << step;
            if (!bad.empty()) return false;
            if (pick(3) == 0) closeDialogs();
        }
        settle();
        EXPECT_EQ(invariants(), "");
        return uiData::highScore > 0;
    }
};

TEST_F(HammerTest, RandomTouchesNeverBreakTheChainOrTheGrid) {
    for (int mode : {0, 1, 2, 3, 6}) {
        bool merged = false;
        for (unsigned seed : {1u, 2u, 3u}) merged |= hammer(mode, seed, 1500);
        // The storm reached the merge, not only the refusals.
        EXPECT_TRUE(merged) << "mode " << mode;
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace boardtest

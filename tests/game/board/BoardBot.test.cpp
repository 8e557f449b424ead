// A bot plays many seeded whole games in every mode: chains of random length,
// now and then a tool or an undo, and every button again once the game is over.
// After every settled move: the game is over exactly when no move is left (or
// the mode's limit ran out), no coin goes after the end, no letter is twice on
// the board, and the board's own invariants hold.
#include <cstdio>
#include <map>

#include "engine/base/Random.h"
#include "tests/game/board/BoardFixture.h"

namespace boardtest {
namespace {

constexpr int kGamesPerMode = 12;
constexpr int kMaxStepsPerGame = 250;

class BotTest : public BoardTest {
protected:
    // The bot's choices come from the game's generator, between the game's own draws.
    static int draw() { return eng::Random::shared().draw(); }
    bool settled() const {
        if (board->checkIsInDowning()) return false;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                if (board->getCell(r, c)->checkBlank()) return false;
        return true;
    }
    void settleFully() {
        frames(8);
        for (int i = 0; i < 120 && !settled(); ++i) frames(1);
    }

    std::vector<std::pair<int, int>> pairs() const {
        std::vector<std::pair<int, int>> out;
        Grid g = values();
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) {
                if (g[r][c] < 1) continue;
                if (r < 4 && g[r + 1][c] == g[r][c]) out.push_back({r * 5 + c, (r + 1) * 5 + c});
                if (c < 4 && g[r][c + 1] == g[r][c]) out.push_back({r * 5 + c, r * 5 + c + 1});
            }
        return out;
    }

    // A chain from a random pair, grown through equal neighbours to a random length.
    std::vector<std::pair<int, int>> randomChain(const std::vector<std::pair<int, int>>& ps) {
        auto p = ps[static_cast<size_t>(draw()) % ps.size()];
        std::vector<std::pair<int, int>> chain = {{p.first / 5, p.first % 5}, {p.second / 5, p.second % 5}};
        int v = board->getCell(chain[0].first, chain[0].second)->numId;
        int want = 2 + draw() % 6;
        while (static_cast<int>(chain.size()) < want) {
            auto [r, c] = chain.back();
            std::vector<std::pair<int, int>> next;
            for (auto [dr, dc] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                int nr = r + dr, nc = c + dc;
                if (nr < 0 || nr > 4 || nc < 0 || nc > 4 || board->getCell(nr, nc)->numId != v) continue;
                if (std::find(chain.begin(), chain.end(), std::pair{nr, nc}) != chain.end()) continue;
                next.push_back({nr, nc});
            }
            if (next.empty()) break;
            chain.push_back(next[static_cast<size_t>(draw()) % next.size()]);
        }
        return chain;
    }

    std::string letterTwice() const {
        std::map<int, int> seen;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) {
                int a = board->getCell(r, c)->addId;
                if (a >= 2 && ++seen[a] > 1) return "letter " + std::to_string(a) + " twice";
            }
        return "";
    }

    bool limitRanOut(int mode) const {
        if (mode == 3 || mode == 4) return board->leftMoves == 0;
        if (mode == 5 || mode == 6) return board->leftTime <= 0;
        return false;
    }

    // One tool or undo at random; a double or hammer taps a random tile until it takes.
    void randomTool() {
        int pick = draw() % 4;
        if (pick == 3) {
            press(6);
            return;
        }
        press(2 + pick);
        for (int tries = 0; tries < 25 && board->inToolUse; ++tries) {
            eng::Vec2 p = at(draw() % 5, draw() % 5);
            down(p);
            up(p);
        }
    }
};

TEST_F(BotTest, WholeGamesInEveryModeKeepTheirEnds) {
    int games = 0, ended = 0;
    for (int mode = 0; mode <= 6; ++mode) {
        for (int g = 0; g < kGamesPerMode; ++g) {
            unsigned seed = static_cast<unsigned>(1000 * mode + g + 1);
            SCOPED_TRACE("mode " + std::to_string(mode) + ", seed " + std::to_string(seed));
            eng::Random::shared().seed(seed);
            uiData::curCoin = 150;
            uiData::curWordGetCount = 0;
            std::fill(std::begin(uiData::wordCharAppear), std::end(uiData::wordCharAppear), false);
            open(mode);
            ++games;
            for (int step = 0; step < kMaxStepsPerGame && !board->isGameOver; ++step) {
                auto ps = pairs();
                ASSERT_FALSE(ps.empty()) << "a running game without a move, step " << step;
                if (draw() % 100 < 10)
                    randomTool();
                else
                    drag(randomChain(ps));
                settleFully();
                closeDialogs();  // task, word and rate dialogs the moves opened
                std::string why = invariants() + letterTwice();
                ASSERT_EQ(why, "") << "step " << step;
                bool noMove = pairs().empty();
                if (board->isGameOver)
                    ASSERT_TRUE(noMove || limitRanOut(mode)) << "over with a move left, step " << step;
                else
                    ASSERT_FALSE(noMove) << "not over without a move, step " << step;
                ASSERT_GE(uiData::curCoin, 0);
            }
            if (!board->isGameOver) continue;
            ++ended;
            // Every button again, with coins and with a video ready: nothing is spent or asked.
            int coins = uiData::curCoin;
            bhost->videoReady = draw() % 2 == 0;
            bhost->rewardsShown.clear();
            Grid before = values();
            for (int b : {0, 2, 3, 4, 6}) press(b);
            EXPECT_EQ(values(), before);
            EXPECT_TRUE(bhost->rewardsShown.empty());
            frames(200);
            EXPECT_GE(uiData::curCoin, coins) << "coins went after the end";
            EXPECT_EQ(dialogCount("LayerGFail"), 1);
            EXPECT_FALSE(uiData::IsSaveMapInfo[mode]);
        }
    }
    EXPECT_EQ(games, 7 * kGamesPerMode);
    std::printf("bot: %d games, %d played to their end\n", games, ended);
    // Most games are played to their end within the step cap (mode 0 runs long).
    EXPECT_GE(ended, 5 * kGamesPerMode);
}

}  // namespace
}  // namespace boardtest

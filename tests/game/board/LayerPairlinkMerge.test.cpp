// Merging a released chain: result, score, tasks, bests, analytics, sounds,
// coins and letters, the fall and refill, and the rate prompt.
#include "tests/game/board/BoardFixture.h"

namespace boardtest {
namespace {

const Grid kMixed = {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}};

// The first n cells of a snake through the grid (row 0 left to right, row 1 back …).
std::vector<std::pair<int, int>> snake(int n) {
    std::vector<std::pair<int, int>> p;
    for (int r = 0; r < 5; ++r)
        for (int i = 0; i < 5 && static_cast<int>(p.size()) < n; ++i) p.push_back({r, r % 2 ? 4 - i : i});
    return p;
}

// A grid whose first n snake cells hold v and whose other cells hold distinct
// values that never equal v.
Grid snakeGrid(int n, int v) {
    Grid g = kMixed;
    for (auto& row : g)
        for (int& x : row)
            if (x == v) x = 13;
    for (auto [r, c] : snake(n)) g[r][c] = v;
    return g;
}

class MergeTest : public BoardTest {};

TEST_F(MergeTest, ResultScoreTasksAndPraiseByChain) {
    struct Case {
        int v, n, result, score;
        std::vector<int> tasks;
    } cases[] = {
        {1, 2, 2, 4, {}},      {1, 3, 2, 6, {}},       {1, 4, 3, 8, {2}},       {1, 7, 3, 14, {2}},
        {1, 8, 4, 16, {1, 3}}, {2, 8, 5, 32, {11, 4}}, {5, 8, 8, 256, {14, 7}}, {6, 9, 9, 576, {8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("chain of " + std::to_string(c.n) + " tiles of id " + std::to_string(c.v));
        uiData::resetForTests();
        open(3);
        setGrid(snakeGrid(c.n, c.v));
        auto path = snake(c.n);
        drag(path);
        settle();
        auto [lr, lc] = path.back();
        EXPECT_EQ(uiData::curScore, c.score);
        EXPECT_EQ(uiData::highScore, c.score);
        EXPECT_EQ(board->gameBestNumId, std::max(1, c.result));
        for (int id = 0; id < uiData::TASK_COUNT; ++id) {
            bool expected = std::find(c.tasks.begin(), c.tasks.end(), id) != c.tasks.end();
            EXPECT_EQ(uiData::curTaskCount[id], expected ? 1 : 0) << "task " << id;
        }
        // The merged tile lands where the chain ended, unless it fell further.
        int found = 0;
        for (int r = lr; r < 5; ++r) found += board->getCell(r, lc)->numId == c.result;
        EXPECT_GE(found, 1);
        EXPECT_EQ(board->leftMoves, 29);
        EXPECT_EQ(invariants(), "");
    }
}

TEST_F(MergeTest, AnalyticsAndSoundOnANewBestOfTheGame) {
    open(0);
    // gameBestNumId is 1 on a fresh screen: an 8 is new, a second 8 is not, a 32 is new.
    setGrid({{1, 1, 5, 6, 7}, {8, 9, 10, 11, 12}, {2, 2, 13, 1, 6}, {4, 4, 5, 2, 7}, {3, 6, 7, 8, 9}});
    struct Step {
        std::vector<std::pair<int, int>> cells;
        const char* event;
        const char* sound;
    };
    audio->clear();
    drag({{0, 0}, {0, 1}});  // 2+2 -> 4: new best of the game (4 > 1)
    settle();
    EXPECT_EQ(bhost->tracked("Connect_Num"), 1);
    EXPECT_EQ(bhost->events.back().second, "");  // no name for a 4
    EXPECT_EQ(effects("soundapp/tool_create.mp3"), 1);
    setGrid({{4, 4, 5, 6, 7}, {8, 9, 10, 11, 12}, {1, 3, 13, 1, 6}, {4, 2, 5, 2, 7}, {3, 6, 7, 8, 9}});
    drag({{0, 0}, {0, 1}});  // 16+16 -> 32: the first 32 of the game
    settle();
    EXPECT_EQ(bhost->tracked("Connect_Num", "Connect_Num_32"), 1);
    EXPECT_EQ(effects("sound/achieveOneAch.mp3"), 1);
    EXPECT_EQ(board->gameBestNumId, 5);
    EXPECT_EQ(uiData::bestNumID, 5);
    EXPECT_EQ(uiData::modesBest[0], 5);
    setGrid({{3, 3, 5, 6, 7}, {8, 9, 10, 11, 12}, {1, 3, 13, 1, 6}, {4, 2, 5, 2, 7}, {3, 6, 7, 8, 9}});
    drag({{0, 0}, {0, 1}});  // 8+8 -> 16: below the game's best
    settle();
    EXPECT_EQ(bhost->tracked("Connect_Num"), 2);
    EXPECT_EQ(effects("soundapp/tool_create.mp3"), 2);
    EXPECT_EQ(board->gameBestNumId, 5);
}

TEST_F(MergeTest, LastMoveOfAMoveModeEndsTheGame) {
    open(3);
    board->leftMoves = 1;
    setGrid({{1, 1, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}});
    drag({{0, 0}, {0, 1}});
    frames(2);
    EXPECT_EQ(board->leftMoves, 0);
    EXPECT_TRUE(board->isGameOver);
    frames(60 * 3);
    EXPECT_EQ(dialogCount("LayerGFail"), 1);
    EXPECT_EQ(uiData::playGameCount, 1);
}

TEST_F(MergeTest, ColumnFallKeepsOrderAndDropsNewTilesFromAbove) {
    open(0);
    setGrid(kMixed);
    // Column 2 holds 3, 8, 3, 8, 3 top to bottom: empty its three lowest cells.
    ObjNum* top = board->getCell(0, 2);
    ObjNum* second = board->getCell(1, 2);
    for (int r = 2; r < 5; ++r) board->setCellForTest(r, 2, 0);
    board->checkDownAndCreateNewElements();
    EXPECT_EQ(board->getCell(3, 2), top);
    EXPECT_EQ(board->getCell(4, 2), second);
    // New tiles for rows 2, 1, 0 start one, two and three cells above the top row.
    float topY = static_cast<float>(board->mapStartY);
    EXPECT_FLOAT_EQ(board->getCell(2, 2)->getPositionY(), topY + 144);
    EXPECT_FLOAT_EQ(board->getCell(1, 2)->getPositionY(), topY + 288);
    EXPECT_FLOAT_EQ(board->getCell(0, 2)->getPositionY(), topY + 432);
    for (int r = 0; r < 3; ++r) {
        int v = board->getCell(r, 2)->numId;
        EXPECT_TRUE(v >= 1 && v <= 3) << v;
    }
    EXPECT_TRUE(board->checkIsInDowning());
    EXPECT_EQ(invariants(), "");
    // The longest move: 0.3 + 0.05 × (0 + 2 + 2) = 0.5 s for the last new tile.
    frames(29);
    EXPECT_TRUE(board->checkIsInDowning());
    frames(3);
    EXPECT_FALSE(board->checkIsInDowning());
    for (int r = 0; r < 5; ++r) EXPECT_EQ(board->getCell(r, 2)->getPosition(), board->cellCenter(r, 2));
}

TEST_F(MergeTest, SmallFieldRefillStartsAboveTheWallRow) {
    open(1);
    setGrid({{-1, -1, -1, -1, -1},
             {-1, 1, 2, 3, -1},
             {-1, 4, 5, 6, -1},
             {-1, 7, 8, 9, -1},
             {-1, -1, -1, -1, -1}});
    board->setCellForTest(1, 2, 0);
    board->checkDownAndCreateNewElements();
    EXPECT_FLOAT_EQ(board->getCell(1, 2)->getPositionY(), static_cast<float>(board->mapStartY + 144));
    settle();
    EXPECT_EQ(board->getCell(0, 2)->numId, -1);
    EXPECT_EQ(invariants(), "");
}

TEST_F(MergeTest, CoinTilesPayOneCoinEachAfterTheirFlight) {
    open(0);
    Grid a(5, std::vector<int>(5, 0));
    a[0][0] = 1;
    a[0][1] = 1;
    setGrid({{2, 2, 2, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}}, a);
    int coins = uiData::curCoin;
    audio->clear();
    drag({{0, 0}, {0, 1}, {0, 2}});
    frames(40);  // 0.67 s: still flying
    EXPECT_EQ(uiData::curCoin, coins);
    frames(10);
    EXPECT_EQ(uiData::curCoin, coins + 2);
    for (int id : {0, 15, 16, 17, 18}) EXPECT_EQ(uiData::curTaskCount[id], 2) << id;
    EXPECT_GE(effects("soundapp/gettask.ogg"), 2);
}

TEST_F(MergeTest, LettersSpawnOnlyInTheClassicBoardAndOneAtATime) {
    for (int mode : {0, 1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        uiData::resetForTests();
        open(mode);
        int letters = 0, coins = 0;
        for (int round = 0; round < 60; ++round) {
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 5; ++c)
                    if (!LayerPairlink::isWallCell(mode, r, c)) board->setCellForTest(r, c, 0);
            board->checkDownAndCreateNewElements();
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 5; ++c) {
                    int a = board->getCell(r, c)->addId;
                    letters += a >= 2;
                    coins += a == 1;
                    if (a >= 2) {
                        EXPECT_EQ(a, 'H' - 63);  // the first letter of "HAPPY"
                    }
                }
        }
        EXPECT_GT(coins, 0);
        // The letter stays flagged as on the board, so the refills never make a second one.
        EXPECT_EQ(letters > 0, mode == 0);
        EXPECT_EQ(uiData::wordCharAppear[0], mode == 0);
        EXPECT_EQ(invariants(), "");
    }
}

TEST_F(MergeTest, CollectingLettersCountsAndOpensTheWordQuest) {
    open(0);
    Grid a(5, std::vector<int>(5, 0));
    a[0][0] = 'H' - 63;
    setGrid({{2, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}}, a);
    drag({{0, 0}, {0, 1}});
    settle();
    EXPECT_EQ(uiData::curWordGetCount, 1);
    EXPECT_EQ(dialogCount("LayerGWordQuest"), 1);
}

TEST_F(MergeTest, RatePromptOpensOnceOnTheFirst128) {
    open(0);
    for (int round = 0; round < 2; ++round) {
        setGrid({{6, 6, 3, 4, 5}, {7, 8, 9, 10, 1}, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}});
        drag({{0, 0}, {0, 1}});
        settle();
        EXPECT_EQ(uiData::modesBest[0], 7);
        EXPECT_TRUE(uiData::firstRate);
        EXPECT_EQ(dialogCount("LayerRate"), round == 0 ? 1 : 0) << "round " << round;
        closeDialogs();
    }
    EXPECT_TRUE(std::filesystem::exists(savePath()));
}

}  // namespace
}  // namespace boardtest

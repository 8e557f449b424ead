// The board's rules without a screen: merges, chain steps, falls and refills,
// hints and end states per mode, tools and undo, and many seeded whole games.
#include "game/board/model/BoardModel.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "engine/base/Random.h"
#include "game/board/GameRandom.h"
#include "game/board/model/BoardGame.h"
#include "game/board/model/BoardMode.h"
#include "game/board/model/UndoBooks.h"

namespace {

using board::Cell;
using board::Grid;
using Rows = std::vector<std::vector<int>>;

Grid gridOf(const Rows& v, const Rows& a = {}) {
    Grid g;
    for (int r = 0; r < board::kRows; ++r)
        for (int c = 0; c < board::kCols; ++c) {
            g.value[r][c] = v[r][c];
            g.addon[r][c] = a.empty() ? 0 : a[r][c];
        }
    return g;
}

// Hands out the draws a test scripts: below() the next int, chance() the next flag.
class ScriptedRandom : public board::RandomSource {
public:
    std::deque<int> ints;
    std::deque<bool> flags;
    int below(int n) override {
        if (n <= 0 || ints.empty()) return 0;
        int v = ints.front();
        ints.pop_front();
        return v % n;
    }
    bool chance(int) override {
        if (flags.empty()) return false;
        bool f = flags.front();
        flags.pop_front();
        return f;
    }
};

board::Progress freshProgress() {
    board::Progress p;
    p.coins = 10;
    for (int& t : p.taskTarget) t = 3;
    const char word[] = "APPLE";
    for (int i = 0; i < board::kWordLength; ++i) p.word[i] = word[i];
    return p;
}

TEST(BoardMode, TableGivesEachModeItsFieldLimitsAndExtras) {
    struct Case {
        int mode;
        int fieldCells, moves, seconds;
        bool letters, tutorial;
        int startX, startY;
    } cases[] = {
        {0, 25, 0, 0, true, true, 72, 880},    {1, 9, 0, 0, false, false, 72, 880},
        {2, 16, 0, 0, false, false, 144, 808}, {3, 25, 30, 0, false, false, 72, 880},
        {4, 25, 60, 0, false, false, 72, 880}, {5, 25, 0, 120, false, false, 72, 880},
        {6, 25, 0, 60, false, false, 72, 880},
    };
    for (const Case& c : cases) {
        const board::BoardMode& m = board::modeRule(c.mode);
        int field = 0;
        for (int r = 0; r < board::kRows; ++r)
            for (int col = 0; col < board::kCols; ++col) field += board::isWallCell(c.mode, r, col) ? 0 : 1;
        EXPECT_EQ(field, c.fieldCells) << c.mode;
        EXPECT_EQ(m.moves, c.moves) << c.mode;
        EXPECT_EQ(m.seconds, c.seconds) << c.mode;
        EXPECT_EQ(m.letters, c.letters) << c.mode;
        EXPECT_EQ(m.tutorial, c.tutorial) << c.mode;
        EXPECT_EQ(board::isMoveLimited(c.mode), c.moves > 0) << c.mode;
        EXPECT_EQ(board::isTimed(c.mode), c.seconds > 0) << c.mode;
        // Every field is centred on x = 360, y = 592.
        EXPECT_EQ(2 * m.startX + 144 * (m.firstCol + m.lastCol), 720) << c.mode;
        EXPECT_EQ(2 * m.startY - 144 * (m.firstRow + m.lastRow), 1184) << c.mode;
        EXPECT_EQ(m.startX, c.startX) << c.mode;
        EXPECT_EQ(m.startY, c.startY) << c.mode;
    }
    EXPECT_TRUE(board::isWallCell(1, 0, 2));
    EXPECT_TRUE(board::isWallCell(2, 4, 0));
    EXPECT_FALSE(board::isWallCell(2, 3, 3));
    // An id outside the table plays as the classic board.
    EXPECT_EQ(board::modeRule(9).id, 0);
    EXPECT_FALSE(board::isBoardMode(7));
}

// Moves run out only in move-limited modes, the clock only in timed ones; both stop at 0.
TEST(BoardMode, MovesAndTheClockRunOutWhereTheTableSays) {
    for (int mode = 0; mode < board::kModeCount; ++mode) {
        const board::BoardMode& rule = board::modeRule(mode);
        struct Case {
            int movesBefore;
            bool ends;
            int movesAfter;
        } moves[] = {{5, false, 4}, {1, true, 0}, {0, true, 0}, {-3, true, 0}};
        for (const Case& c : moves) {
            int left = c.movesBefore;
            EXPECT_EQ(board::spendMove(mode, left), rule.moves > 0 && c.ends) << mode << "/" << c.movesBefore;
            EXPECT_EQ(left, rule.moves > 0 ? c.movesAfter : c.movesBefore) << mode;
        }
        struct Tick {
            float before, dt;
            bool ends;
            float after;
        } ticks[] = {{2.0f, 0.5f, false, 1.5f},
                     {0.25f, 0.5f, true, 0.0f},
                     {0.5f, 0.5f, true, 0.0f},
                     {1.0f, 0.0f, false, 1.0f}};
        for (const Tick& t : ticks) {
            float left = t.before;
            EXPECT_EQ(board::runClock(mode, left, t.dt), rule.seconds > 0 && t.ends)
                << mode << "/" << t.before;
            EXPECT_EQ(left, rule.seconds > 0 ? t.after : t.before) << mode;
        }
    }
}

TEST(BoardModel, MergeValueScorePraiseAndTasks) {
    struct Case {
        int v, n, w, score, praise;
        std::vector<int> tasks;
    } cases[] = {
        {1, 2, 2, 4, 0, {}},         {1, 3, 2, 6, 0, {}},        {1, 4, 3, 8, 1, {2}},
        {1, 8, 4, 16, 2, {1, 3}},    {2, 8, 5, 32, 2, {11, 4}},  {5, 8, 8, 256, 2, {14, 7}},
        {6, 8, 9, 512, 2, {8}},      {10, 2, 11, 2048, 0, {10}}, {10, 16, 14, 16384, 2, {}},
        {3, 25, 7, 200, 2, {12, 6}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(board::mergedValue(c.v, c.n), c.w) << c.v << "x" << c.n;
        EXPECT_EQ(board::mergeScore(c.v, c.n), c.score) << c.v << "x" << c.n;
        EXPECT_EQ(board::praiseLevel(c.n), c.praise) << c.n;
        int out[2];
        int k = board::tasksForMerge(c.v, c.n, out);
        EXPECT_EQ(std::vector<int>(out, out + k), c.tasks) << c.v << "x" << c.n;
    }
    EXPECT_EQ(board::mergeScore(40, 25), 0x7fffffff);
}

TEST(BoardModel, ChainStepsExtendRefuseAndBacktrack) {
    Grid g = gridOf({{1, 1, 1, 2, 2}, {1, 3, 1, 2, 3}, {1, 1, 1, 3, 3}, {4, 4, 4, 4, 4}, {5, 5, 5, 5, 5}});
    std::vector<Cell> chain{{0, 0}, {0, 1}, {0, 2}};
    struct Case {
        const char* what;
        int cur;
        Cell to;
        board::ChainStep step;
        int backTo;
    } cases[] = {
        {"equal neighbour below the end", 2, {1, 2}, board::ChainStep::Extended, -1},
        {"other value", 2, {0, 3}, board::ChainStep::Refused, -1},
        {"diagonal", 2, {1, 1}, board::ChainStep::Refused, -1},
        {"two cells away", 2, {2, 2}, board::ChainStep::Refused, -1},
        {"back onto the tile before the end", 2, {0, 1}, board::ChainStep::Backtracked, 1},
        {"the end itself", 2, {0, 2}, board::ChainStep::Refused, -1},
        {"an earlier chain tile that is no neighbour of the end", 2, {0, 0}, board::ChainStep::Refused, -1},
        {"outside the grid", 2, {-1, 2}, board::ChainStep::Refused, -1},
    };
    for (const Case& c : cases) {
        int back = -1;
        EXPECT_EQ(board::stepChain(g, chain, c.cur, c.to, &back), c.step) << c.what;
        EXPECT_EQ(back, c.backTo) << c.what;
    }
    // A wall ring never links, although its cells share one id.
    Grid ring = gridOf({{-1, -1, -1, -1, -1},
                        {-1, 1, 2, 1, -1},
                        {-1, 2, 1, 2, -1},
                        {-1, 1, 2, 1, -1},
                        {-1, -1, -1, -1, -1}});
    EXPECT_TRUE(board::findHint(ring).empty());
}

TEST(BoardModel, HintIsTheLargestGroupFirstInScanOrder) {
    struct Case {
        const char* what;
        Rows grid;
        std::vector<Cell> hint;  // in search order
    } cases[] = {
        {"only pair in the bottom-right corner",
         {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 4}},
         {{4, 3}, {4, 4}}},
        {"two groups of three: the first in the scan wins",
         {{1, 1, 1, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {2, 3, 5, 5, 5}},
         {{0, 0}, {0, 1}, {0, 2}}},
        {"a later group of four replaces a group of three",
         {{1, 1, 1, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 9}, {2, 3, 5, 9, 9}},
         {{3, 3}, {3, 4}, {4, 4}, {4, 3}}},
        {"diagonal pairs only: no move",
         {{1, 2, 1, 2, 1}, {2, 1, 2, 1, 2}, {1, 2, 1, 2, 1}, {2, 1, 2, 1, 2}, {1, 2, 1, 2, 1}},
         {}},
        {"two blanks side by side are no move",
         {{0, 0, 1, 2, 1}, {2, 1, 2, 1, 2}, {1, 2, 1, 2, 1}, {2, 1, 2, 1, 2}, {1, 2, 1, 2, 1}},
         {}},
        {"an L-shaped group in flood-fill order",
         {{3, 1, 2, 1, 2}, {3, 2, 1, 2, 1}, {3, 3, 3, 1, 2}, {2, 1, 2, 4, 1}, {1, 2, 1, 2, 5}},
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}},
    };
    for (const Case& c : cases) {
        Grid g = gridOf(c.grid);
        EXPECT_EQ(board::findHint(g), c.hint) << c.what;
        EXPECT_EQ(board::hasMove(g), !c.hint.empty()) << c.what;
    }
}

TEST(BoardModel, FallKeepsColumnOrderAndNewTilesStartAboveTheirColumn) {
    // Column 0: its three lowest cells emptied; column 2: one gap under a tile.
    Grid g = gridOf({{3, 1, 2, 1, 2}, {2, 2, 0, 2, 1}, {0, 1, 3, 1, 2}, {0, 2, 1, 2, 1}, {0, 1, 2, 1, 2}},
                    {{1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}});
    ScriptedRandom rng;
    rng.ints = {4, 0, 2, 1};  // refill table entries 3, 1, 2, then 1
    rng.flags = {true, false, false, false, false, false, false};
    bool letterOnBoard = false;
    std::vector<board::FallStep> steps = board::fallAndRefill(g, rng, {0, &letterOnBoard});
    struct Want {
        bool spawn;
        int col, fromRow, toRow, value, addon, above;
    } want[] = {
        {false, 0, 1, 4, 2, 0, 0}, {false, 0, 0, 3, 3, 1, 0}, {true, 0, -1, 2, 3, 1, 0},
        {true, 0, -1, 1, 1, 0, 1}, {true, 0, -1, 0, 2, 0, 2}, {false, 2, 0, 1, 2, 0, 0},
        {true, 2, -1, 0, 1, 0, 0},
    };
    ASSERT_EQ(steps.size(), std::size(want));
    for (size_t i = 0; i < steps.size(); ++i) {
        const board::FallStep& s = steps[i];
        EXPECT_EQ(s.spawn, want[i].spawn) << i;
        EXPECT_EQ(s.col, want[i].col) << i;
        if (!s.spawn) {
            EXPECT_EQ(s.fromRow, want[i].fromRow) << i;
        }
        EXPECT_EQ(s.toRow, want[i].toRow) << i;
        EXPECT_EQ(s.value, want[i].value) << i;
        EXPECT_EQ(s.addon, want[i].addon) << i;
        EXPECT_EQ(s.above, want[i].above) << i;
    }
    EXPECT_EQ(g.value[4][0], 2);
    EXPECT_EQ(g.value[3][0], 3);
    EXPECT_EQ(g.addon[3][0], 1);  // the coin fell with its tile
    EXPECT_EQ(g.value[1][2], 2);  // the 2 above the gap fell, the top got a new one
}

TEST(BoardModel, RefillSkipsWallsAndSpawnsOneCopyOfTheNextLetter) {
    // Mode 1: the field's top gap is filled by a tile that comes over the wall row.
    Grid g = gridOf({{-1, -1, -1, -1, -1},
                     {-1, 0, 2, 0, -1},
                     {-1, 2, 1, 2, -1},
                     {-1, 1, 2, 1, -1},
                     {-1, -1, -1, -1, -1}});
    ScriptedRandom rng;
    // Both new tiles fail the coin roll and pass the letter roll.
    rng.flags = {false, true, false, true};
    bool letterOnBoard = false;
    std::vector<board::FallStep> steps = board::fallAndRefill(g, rng, {'A' - 63, &letterOnBoard});
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_TRUE(steps[0].spawn && steps[1].spawn);
    EXPECT_EQ(steps[0].toRow, 1);
    EXPECT_EQ(steps[0].above, 0);
    EXPECT_EQ(g.addon[1][1], 2);  // the letter A
    EXPECT_EQ(g.addon[1][3], 0);  // no second copy
    EXPECT_TRUE(letterOnBoard);
    for (int c = 0; c < board::kCols; ++c) EXPECT_EQ(g.value[0][c], -1);
    // Only walls and blanks above a fall-less column: the tutorial's fall leaves blanks blank.
    Grid t = gridOf({{-1, -1, -1, -1, -1},
                     {-1, 0, 2, 0, -1},
                     {-1, 2, 0, 2, -1},
                     {-1, 1, 2, 1, -1},
                     {-1, -1, -1, -1, -1}});
    std::vector<board::FallStep> falls = board::fallTiles(t);
    ASSERT_EQ(falls.size(), 1u);
    EXPECT_EQ(t.value[2][2], 2);
    EXPECT_EQ(t.value[1][2], 0);
    EXPECT_EQ(t.value[1][1], 0);
}

TEST(BoardModel, ShuffleMovesOnlyFieldTilesAndReportsWhereEachCameFrom) {
    eng::Random gen(99);
    GameRandom rng(gen);
    Grid g = gridOf({{-1, -1, -1, -1, -1},
                     {-1, 1, 2, 3, -1},
                     {-1, 4, 5, 6, -1},
                     {-1, 7, 8, 9, -1},
                     {-1, -1, -1, -1, -1}});
    Grid before = g;
    Cell from[board::kRows][board::kCols];
    EXPECT_FALSE(board::shuffleGrid(g, rng, from));  // nine different values: never a move
    int moved = 0;
    for (int r = 0; r < board::kRows; ++r)
        for (int c = 0; c < board::kCols; ++c) {
            if (board::isWallCell(1, r, c)) {
                EXPECT_EQ(g.value[r][c], -1);
                EXPECT_EQ(from[r][c], (Cell{r, c}));
                continue;
            }
            EXPECT_EQ(g.value[r][c], before.value[from[r][c].row][from[r][c].col]);
            moved += from[r][c] == Cell{r, c} ? 0 : 1;
        }
    EXPECT_GT(moved, 0);
}

TEST(BoardModel, UndoSnapshotsKeepTheTwoNewest) {
    board::SavedCells older = {}, newer = {};
    int count = 0;
    EXPECT_EQ(board::newestUndo(count, older, newer), nullptr);
    Grid a, b, c;
    a.value[0][0] = 1;
    b.value[0][0] = 2;
    c.value[0][0] = 3;
    newer[0][0][2] = 7;  // the third int travels with a snapshot that moves down
    board::pushUndo(a, count, older, newer);
    board::pushUndo(b, count, older, newer);
    board::pushUndo(c, count, older, newer);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(older[0][0][0], 2);
    EXPECT_EQ(older[0][0][2], 7);
    EXPECT_EQ((*board::newestUndo(count, older, newer))[0][0][0], 3);
    EXPECT_EQ((*board::newestUndo(1, older, newer))[0][0][0], 2);
}

// A snapshot is offered only while this run holds the book of what its step earned.
TEST(UndoBooks, SnapshotsWithoutTheirBooksAreNotOffered) {
    struct Case {
        const char* what;
        int count;
        bool bookOlder, bookNewer;
        int countAfter;
        int olderAfter;  // value of cell (0, 0) in the older slot afterwards
    } cases[] = {
        {"both books held", 2, true, true, 2, 1},
        {"only the newer one's: it becomes the one snapshot", 2, false, true, 1, 2},
        {"the newer one's missing", 2, true, false, 0, 1},
        {"one snapshot from an earlier run", 1, false, false, 0, 1},
        {"one snapshot of this run", 1, true, false, 1, 1},
        {"none held", 0, false, false, 0, 1},
    };
    for (const Case& c : cases) {
        board::SavedCells older = {}, newer = {};
        older[0][0][0] = 1;
        newer[0][0][0] = 2;
        board::UndoBooks books;
        // Books are taken as the snapshots are pushed; a book of another grid belongs to none.
        board::StepBook& first = books.forPush(0);
        first.step = 1;
        board::recordGrid(first, older);
        if (!c.bookOlder) first.grid[0][0][0] = 9;
        board::StepBook& second = books.forPush(1);
        second.step = 2;
        board::recordGrid(second, newer);
        if (!c.bookNewer) second.grid[0][0][0] = 9;
        int count = c.count;
        books.forgetUnbooked(count, older, newer);
        EXPECT_EQ(count, c.countAfter) << c.what;
        EXPECT_EQ(older[0][0][0], c.olderAfter) << c.what;
        if (count > 0) {
            EXPECT_NE(books.currentStep(count, older, newer), 0) << c.what;
        }
    }
    // Coins go into the book of their step only.
    board::UndoBooks books;
    board::StepBook& b = books.forPush(0);
    b.step = 7;
    books.addCoins(7, 3);
    books.addCoins(8, 5);
    EXPECT_EQ(books.newest(1).coins, 3);
}

// The counters a game changes, wherever they live (a target row of 3, as the player data keeps them).
TEST(Counters, MovesHoldTasksAtTheirTargetsAndScoreAndCoinsWithinRange) {
    int score = 0, high = 0, coins = 0, best = 0, modeBest = 0, taskId = 0, wordId = 0, wordCount = 0;
    int tasks[board::kTaskCount] = {}, targets[board::kTaskCount][3] = {};
    for (auto& t : targets) t[0] = 2;
    board::Counters c;
    c.score = &score, c.highScore = &high, c.coins = &coins, c.bestNumId = &best, c.modeBest = &modeBest;
    c.taskId = &taskId, c.taskCount = tasks, c.taskTarget = &targets[0][0], c.taskStride = 3;
    c.wordId = &wordId, c.wordCount = &wordCount;

    c.advanceTask(5, 7);
    EXPECT_EQ(tasks[5], 2);  // held at the target
    c.advanceTask(5, -9);
    EXPECT_EQ(tasks[5], 0);
    c.advanceTask(board::kTaskCount);  // no such task: nothing
    c.merged(2, 2);                    // two 4s: 8, task 2
    EXPECT_EQ(score, 8);
    EXPECT_EQ(high, 8);
    EXPECT_EQ(tasks[2], 1);
    score = 0x7ffffff0;
    c.merged(30, 2);
    EXPECT_EQ(score, 0x7fffffff);
    c.placed(6);
    c.placed(4);
    EXPECT_EQ(best, 6);
    EXPECT_EQ(modeBest, 6);
    c.modeBest = nullptr;  // a mode without a slot
    c.placed(8);
    EXPECT_EQ(best, 8);
    EXPECT_EQ(modeBest, 6);
    c.coinPaid();
    EXPECT_EQ(coins, 1);
    for (int id : board::kCoinTasks) EXPECT_EQ(tasks[id], 1) << id;
    c.toolUsed(true);
    EXPECT_EQ(tasks[board::kToolTask], 1);
    EXPECT_EQ(tasks[board::kHammerTask], 1);
    coins = 30;
    EXPECT_EQ(c.takePrice(), board::kToolPrice);
    EXPECT_EQ(coins, 5);
    EXPECT_EQ(c.takePrice(), 5);  // never below 0
    EXPECT_EQ(coins, 0);
}

// Taking a step back restores what the book held, except a task or word taken up since.
TEST(UndoBooks, TakingBackRestoresTheStepsCountersButNotWhatCameSince) {
    struct Case {
        const char* what;
        int taskIdNow, wordIdNow, coinsNow, bookedCoins;
        int taskCountNow[2];  // tasks 0 and 1
        int taskAfter[2], wordCountAfter, coinsAfter;
    } cases[] = {
        {"same task and word", 0, 4, 12, 2, {5, 6}, {1, 2}, 3, 10},
        {"a task claimed since keeps its fresh count", 1, 4, 12, 2, {5, 6}, {1, 6}, 3, 10},
        {"a new word keeps its letters", 0, 5, 12, 2, {5, 6}, {1, 2}, 1, 10},
        {"a price paid comes back", 0, 4, 1, -25, {5, 6}, {1, 2}, 3, 26},
        {"coins spent since: none below 0", 0, 4, 1, 3, {5, 6}, {1, 2}, 3, 0},
    };
    for (const Case& c : cases) {
        board::SavedCells cells = {};
        int score = 0, coins = 0, taskId = 0, wordId = 4, wordCount = 3, tasks[board::kTaskCount] = {};
        tasks[0] = 1;
        tasks[1] = 2;
        int high = 0, best = 0, targets[board::kTaskCount] = {};
        board::Counters now;
        now.score = &score;
        now.highScore = &high;
        now.coins = &coins;
        now.bestNumId = &best;
        now.taskId = &taskId;
        now.taskCount = tasks;
        now.taskTarget = targets;
        now.wordId = &wordId;
        now.wordCount = &wordCount;
        board::StepBook book;
        score = 40;
        board::openBook(book, 1, cells, now);
        book.coins = c.bookedCoins;
        score = 90, coins = c.coinsNow, taskId = c.taskIdNow, wordId = c.wordIdNow, wordCount = 1;
        tasks[0] = c.taskCountNow[0];
        tasks[1] = c.taskCountNow[1];
        board::takeBack(book, now);
        EXPECT_EQ(score, 40) << c.what;
        EXPECT_EQ(coins, c.coinsAfter) << c.what;
        EXPECT_EQ(tasks[0], c.taskAfter[0]) << c.what;
        EXPECT_EQ(tasks[1], c.taskAfter[1]) << c.what;
        EXPECT_EQ(wordCount, c.wordCountAfter) << c.what;
    }
}

// The board screen's way of playing: the record lives in the caller's store, the step comes in
// phases, and an emptied tile's coin and letter are only reported: the caller pays the coin when
// its flight lands, booked to the step, so that undoing the step takes it back.
TEST(BoardGame, PhasesOnAStoreReportCoinsAndLettersForTheCallerToPay) {
    board::Progress p = freshProgress();
    int movesLeft = 30, gameBest = 1, undoCount = 0, lastStep = 0;
    board::SavedCells older = {}, newer = {};
    board::UndoBooks books;
    board::GameStore store;
    store.counters = board::countersOf(p);
    store.movesLeft = &movesLeft;
    store.gameBest = &gameBest;
    store.undoCount = &undoCount;
    store.undoOlder = &older;
    store.undoNewer = &newer;
    store.books = &books;
    store.lastStep = &lastStep;
    ScriptedRandom rng;
    board::BoardGame game(3, store, rng, board::Payout::Reported);
    board::SavedCells cells = {};
    for (auto& row : cells)
        for (auto& cell : row) cell[0] = 3;
    // A row of 2s: a coin on the first, a letter on the second; 8s elsewhere leave no other 2.
    for (int c = 0; c < 3; ++c) cells[0][c][0] = 1;
    cells[0][0][1] = board::kCoin;
    cells[0][1][1] = 'A' - 63;
    ASSERT_EQ(game.restore(cells, false), 0);

    board::MoveResult m;
    ASSERT_TRUE(game.beginMerge({{0, 0}, {0, 1}, {0, 2}}, m));
    EXPECT_EQ(m.coins, 1);
    EXPECT_EQ(m.letters, 1);
    EXPECT_EQ(p.coins, 10);     // not yet: the coin is in the air
    EXPECT_EQ(p.wordCount, 0);  // the tile counts its own letter
    EXPECT_EQ(p.score, board::mergeScore(1, 3));
    EXPECT_EQ(undoCount, 1);
    EXPECT_EQ(game.grid().value[0][0], board::kBlank);
    EXPECT_TRUE(game.waitingForFall());
    int step = game.currentStep();
    ASSERT_NE(step, 0);

    board::MoveResult placed;
    game.placeMerged(m.newValue, m.at, placed);
    EXPECT_EQ(game.grid().value[0][2], 2);
    EXPECT_EQ(movesLeft, 29);
    EXPECT_TRUE(placed.newGameBest);
    EXPECT_FALSE(placed.gameOver);
    rng.ints.assign(2, 0);
    EXPECT_EQ(game.fall().size(), 2u);  // the two blanks get new tiles from the top
    EXPECT_FALSE(game.waitingForFall());

    game.payCoin(step);
    EXPECT_EQ(p.coins, 11);
    ASSERT_EQ(game.undoStep(), step);
    ASSERT_TRUE(game.takeBackStep());
    EXPECT_EQ(p.coins, 10);
    EXPECT_EQ(p.score, 0);
    EXPECT_EQ(undoCount, 0);
    EXPECT_EQ(game.grid().value[0][1], 1);
    EXPECT_EQ(game.grid().addon[0][0], board::kCoin);  // the coin comes back with its tile
    EXPECT_EQ(game.grid().addon[0][1], 0);             // the letter does not
    EXPECT_FALSE(game.takeBackStep());
}

// Coins given outside the board between a step and its undo (a dialog's reward) stay.
TEST(BoardGame, UndoKeepsARewardClaimedAfterTheStep) {
    eng::Random gen(9);
    GameRandom rng(gen);
    board::BoardGame game(0, freshProgress(), rng);
    game.setCell(0, 0, 2, board::kCoin);
    game.setCell(0, 1, 2);
    board::MoveResult r = game.release({{0, 0}, {0, 1}});
    ASSERT_TRUE(r.merged);
    ASSERT_EQ(game.progress().coins, 11);
    board::Progress p = game.progress();
    p.coins += 10;
    game.setProgress(p);
    ASSERT_TRUE(game.undo());
    EXPECT_EQ(game.progress().coins, 20);
    EXPECT_EQ(game.progress().score, 0);
    EXPECT_EQ(game.grid().addon[0][0], board::kCoin);
}

TEST(BoardGame, MoveLimitedModesEndOnTheirLastMergeAndTimedOnesWhenTheClockRunsOut) {
    for (int mode = 0; mode < board::kModeCount; ++mode) {
        eng::Random gen(5);
        GameRandom rng(gen);
        board::BoardGame game(mode, freshProgress(), rng);
        int merges = 0;
        while (!game.over() && merges < 10000) {
            const std::vector<Cell>& h = game.hint();
            ASSERT_GE(h.size(), 2u);
            // The first two cells of a group's flood fill are not always neighbours; a pair is.
            Cell a = h[0], b{-1, -1};
            for (Cell x : h)
                if (std::abs(x.row - a.row) + std::abs(x.col - a.col) == 1) b = x;
            ASSERT_TRUE(game.release({a, b}).merged);
            ++merges;
            game.tick(0.5);
        }
        const board::BoardMode& rule = board::modeRule(mode);
        if (rule.moves > 0) {
            EXPECT_LE(merges, rule.moves) << mode;
            if (merges < rule.moves) {
                EXPECT_FALSE(board::hasMove(game.grid())) << mode;
            }
        } else if (rule.seconds > 0) {
            EXPECT_LE(merges, rule.seconds * 2) << mode;
        } else {
            EXPECT_FALSE(board::hasMove(game.grid())) << mode;
        }
    }
}

TEST(BoardGame, ToolsTakeTheirPriceAndTheirTargets) {
    eng::Random gen(3);
    GameRandom rng(gen);
    board::Progress p = freshProgress();
    p.coins = 26;
    board::BoardGame game(0, p, rng);
    game.setCell(0, 0, 6);  // a 64 above the game's best (1): it cannot be doubled
    EXPECT_FALSE(game.useTool(board::Tool::Double, {0, 0}, false));
    game.setCell(0, 1, 2, board::kCoin);
    ASSERT_TRUE(game.useTool(board::Tool::Double, {0, 1}, false));
    EXPECT_EQ(game.grid().value[0][1], 3);
    EXPECT_EQ(game.grid().addon[0][1], board::kCoin);  // the coin stays on it
    EXPECT_EQ(game.progress().coins, 1);
    EXPECT_FALSE(game.useTool(board::Tool::Hammer, {2, 2}, false));  // 1 coin left
    board::MoveResult hit;
    ASSERT_TRUE(game.useTool(board::Tool::Hammer, {0, 1}, true, &hit));  // a video pays
    EXPECT_EQ(hit.coins, 1);
    EXPECT_EQ(game.progress().coins, 2);
    EXPECT_EQ(game.progress().taskCount[19], 1);
    EXPECT_EQ(game.progress().taskCount[20], 2);
    EXPECT_EQ(game.grid().value[0][1] > 0, true);  // refilled
}

// Many seeded games with random chains, tools and undos: the invariants hold after every step.
TEST(BoardGame, PropertiesHoldOverManySeededGames) {
    std::mt19937 pick(17);
    int games = 0, undos = 0, coinsSeen = 0, lettersSeen = 0;
    for (int mode = 0; mode < board::kModeCount; ++mode)
        for (int seed = 1; seed <= 60; ++seed) {
            eng::Random gen(static_cast<uint64_t>(seed * 31 + mode));
            GameRandom rng(gen);
            board::BoardGame game(mode, freshProgress(), rng);
            ++games;
            for (int step = 0; step < 400 && !game.over(); ++step) {
                board::Progress before = game.progress();
                Grid gridBefore = game.grid();
                int roll = static_cast<int>(pick() % 20);
                board::MoveResult r;
                bool acted;
                if (roll == 0) {
                    acted = game.useTool(board::Tool::Shuffle, {}, true, &r);
                } else if (roll == 1) {
                    acted =
                        game.useTool(board::Tool::Hammer,
                                     {static_cast<int>(pick() % 5), static_cast<int>(pick() % 5)}, true, &r);
                } else {
                    // A random walk through the hint group.
                    std::vector<Cell> chain{game.hint()[pick() % game.hint().size()]};
                    for (int k = 0; k < 6; ++k) {
                        std::vector<Cell> next;
                        for (Cell d : {Cell{-1, 0}, Cell{1, 0}, Cell{0, -1}, Cell{0, 1}}) {
                            Cell to{chain.back().row + d.row, chain.back().col + d.col};
                            if (board::stepChain(game.grid(), chain, static_cast<int>(chain.size()) - 1, to,
                                                 nullptr) == board::ChainStep::Extended)
                                next.push_back(to);
                        }
                        if (next.empty()) break;
                        chain.push_back(next[pick() % next.size()]);
                    }
                    r = game.release(chain);
                    acted = r.merged;
                }
                coinsSeen += r.coins;
                lettersSeen += r.letters;
                // The game is over exactly when no move is left (or a limit ran out).
                bool limit = board::isMoveLimited(mode) && game.movesLeft() == 0;
                EXPECT_EQ(game.over(), limit || !board::hasMove(game.grid())) << mode << "/" << seed;
                EXPECT_EQ(game.hint().empty(), !board::hasMove(game.grid()));
                // At most one copy of the next letter, and letters only where the mode has them.
                int letters = 0;
                for (auto& row : game.grid().addon)
                    for (int a : row) letters += a > board::kCoin ? 1 : 0;
                EXPECT_LE(letters, 1);
                if (!board::modeRule(mode).letters) {
                    EXPECT_EQ(letters, 0);
                }
                // Undo gives back every counter the step changed; bests stay.
                if (acted && !game.over() && pick() % 4 == 0) {
                    ASSERT_TRUE(game.undo());
                    ++undos;
                    const board::Progress& now = game.progress();
                    EXPECT_EQ(now.coins, before.coins);
                    EXPECT_EQ(now.score, before.score);
                    EXPECT_EQ(now.wordCount, before.wordCount);
                    for (int t = 0; t < board::kTaskCount; ++t)
                        EXPECT_EQ(now.taskCount[t], before.taskCount[t]);
                    for (int rr = 0; rr < board::kRows; ++rr)
                        for (int c = 0; c < board::kCols; ++c) {
                            EXPECT_EQ(game.grid().value[rr][c], gridBefore.value[rr][c]);
                            EXPECT_EQ(game.grid().addon[rr][c],
                                      gridBefore.addon[rr][c] > board::kCoin ? 0 : gridBefore.addon[rr][c]);
                        }
                }
            }
            // After the end nothing pays: no coin, no score, no undo.
            if (game.over()) {
                board::Progress end = game.progress();
                std::vector<Cell> any{{0, 0}, {0, 1}};
                EXPECT_FALSE(game.release(any).merged);
                EXPECT_FALSE(game.useTool(board::Tool::Shuffle, {}, true));
                EXPECT_FALSE(game.undo());
                EXPECT_EQ(game.progress().coins, end.coins);
                EXPECT_EQ(game.progress().score, end.score);
            }
        }
    EXPECT_EQ(games, 7 * 60);
    EXPECT_GT(undos, 100);
    EXPECT_GT(coinsSeen, 100);
    EXPECT_GT(lettersSeen, 5);
}

}  // namespace

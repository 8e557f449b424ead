// Chain linking: starting, extending, backtracking, lines, preview, refusals.
#include "tests/game/board/BoardFixture.h"

namespace boardtest {
namespace {

// Distinct values everywhere except where a test puts equal ones.
const Grid kMixed = {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}};

// Takes the grid by value, so the shared kMixed stays unchanged and the caller gets a copy with
// the listed cells set to v.
Grid with(Grid g, std::initializer_list<std::pair<int, int>> cells, int v) {
    for (auto [r, c] : cells) g[r][c] = v;
    return g;
}

class LinkTest : public BoardTest {};

TEST_F(LinkTest, TapGivesFeedbackAndChangesNothing) {
    open(0);
    // The second 3 makes a merge possible next to the tapped tile, so the unchanged board shows
    // that a single tile is not enough.
    setGrid(with(kMixed, {{2, 2}, {2, 3}}, 3));
    Grid before = values();
    audio->clear();
    down(at(2, 2));
    EXPECT_TRUE(board->inLinking);
    EXPECT_TRUE(board->touchNum->isVisible());
    // For a chain of one tile the preview is that tile's own value.
    EXPECT_EQ(board->touchNum->numId, 3);
    EXPECT_EQ(effects("soundapp/line_connect_01.mp3"), 1);
    EXPECT_EQ(board->lineObjs.size(), 1u);
    up(at(2, 2));
    EXPECT_FALSE(board->inLinking);
    EXPECT_FALSE(board->touchNum->isVisible());
    // Lets anything the release might have started run out before the board is compared.
    settle();
    EXPECT_EQ(values(), before);
    EXPECT_EQ(uiData::undoNum[0], 0);
    EXPECT_EQ(uiData::curScore, 0);
    EXPECT_EQ(invariants(), "");
}

TEST_F(LinkTest, DiagonalNeighbourIsNeverLinkedEvenThroughTheCorner) {
    open(0);
    setGrid(with(kMixed, {{1, 1}, {2, 2}}, 4));
    down(at(1, 1));
    // The point where four cells meet. A finger crossing here touches neither side neighbour
    // squarely, which is the easiest way to slip into a diagonal link.
    eng::Vec2 corner = (at(1, 1) + at(2, 2)) * 0.5f;
    move(corner);
    move(at(2, 2));
    EXPECT_EQ(board->lineNums.size(), 1u);
    EXPECT_EQ(invariants(), "");
    up(at(2, 2));
    settle();
    EXPECT_EQ(values()[2][2], 4);
}

TEST_F(LinkTest, BacktrackShortensAndRelinks) {
    open(0);
    setGrid(with(kMixed, {{0, 0}, {0, 1}, {0, 2}, {1, 1}}, 7));
    // The false keeps the finger down, so the chain stays open for the moves that follow.
    drag({{0, 0}, {0, 1}, {0, 2}}, false);
    ASSERT_EQ(board->lineNums.size(), 3u);
    // Going back onto the tile before the last removes the last one. Two tiles and two lines
    // remain, so curLineIndex, which counts from 0, is 1.
    move(at(0, 1));
    EXPECT_EQ(board->lineNums.size(), 2u);
    EXPECT_EQ(board->lineObjs.size(), 2u);
    EXPECT_EQ(board->curLineIndex, 1);
    // The dropped tile must lose its pressed mark, or the move back onto it below could not link
    // it again.
    EXPECT_FALSE(board->getCell(0, 2)->inPressed);
    EXPECT_EQ(invariants(), "");
    move(at(0, 2));
    EXPECT_EQ(board->lineNums.size(), 3u);
    // Back onto the first tile from the third: not a neighbour, nothing changes.
    move(at(0, 0));
    EXPECT_EQ(board->lineNums.size(), 3u);
    EXPECT_EQ(invariants(), "");
    up(at(0, 0));
}

TEST_F(LinkTest, LineFollowsTheFingerWithAngleAndStretch) {
    open(0);
    setGrid(kMixed);
    eng::Vec2 o = at(2, 2);
    down(o);
    ObjLine* line = board->lineObjs[0];
    EXPECT_FLOAT_EQ(line->getScaleX(), 0);
    struct {
        float dx, dy, rotation, scale;
    } cases[] = {
        {144, 0, 0, 1}, {0, 72, -90, 0.5f}, {0, -144, 90, 1}, {-288, 0, -180, 2}, {100, 100, -45, 0.98209f},
    };
    // The scale is the distance over the 144 pixels between cell centres, and the angle is the
    // negated direction in degrees. For (100, 100) the distance is 141.42, which gives 0.98209 at
    // -45.
    for (const auto& c : cases) {
        move(o + eng::Vec2(c.dx, c.dy));
        EXPECT_NEAR(line->getRotation(), c.rotation, 0.01) << c.dx << "," << c.dy;
        EXPECT_NEAR(line->getScaleX(), c.scale, 0.001) << c.dx << "," << c.dy;
    }
    up(o);
}

// The preview goes up by one each time the length doubles: 2 for one tile, 3 from two, 4 from
// four, 5 from eight and 6 from sixteen. Lengths in between round down, so seven tiles still show
// 4.
TEST_F(LinkTest, PreviewAndLinkSoundFollowChainLength) {
    open(0);
    Grid all(5, std::vector<int>(5, 2));
    all[4][4] = 3;
    setGrid(all);
    // A snake through rows 0..3: 16 tiles of value id 2.
    std::vector<std::pair<int, int>> path;
    // Even rows run left to right and odd rows back, so consecutive tiles always share a side.
    // Three full rows and the tile at row 3, column 4 make 16.
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 5 && path.size() < 16; ++i) path.push_back({r, r % 2 ? 4 - i : i});
    struct {
        size_t len;
        int preview;
    } expect[] = {{1, 2}, {2, 3}, {3, 3}, {4, 4}, {7, 4}, {8, 5}, {15, 5}, {16, 6}};
    audio->clear();
    down(at(path[0].first, path[0].second));
    for (size_t n = 1; n <= path.size(); ++n) {
        // The first tile is taken by the touch itself, so moves begin with the second.
        if (n > 1) move(at(path[n - 1].first, path[n - 1].second));
        ASSERT_EQ(board->lineNums.size(), n);
        for (const auto& e : expect)
            if (e.len == n) {
                EXPECT_EQ(board->touchNum->numId, e.preview) << n << " tiles";
            }
    }
    // The number in the sound name stops at 15, so longer chains repeat the last sound.
    EXPECT_EQ(effects("line_connect_15.mp3"), 2);  // for 15 and 16 tiles
    EXPECT_EQ(effects("line_connect_16.mp3"), 0);
    EXPECT_EQ(invariants(), "");
    up(at(path.back().first, path.back().second));
}

// Mode 1 has a ring of walls around a 3x3 field. Mode 2 has them in the last row and the last
// column, which leaves 4x4. Wall cells hold -1 and a touch on them must not start a chain.
TEST_F(LinkTest, WallsOfTheSmallFieldsAreNeverHit) {
    struct {
        int mode;
        int r, c;
    } walls[] = {{1, 0, 0}, {1, 0, 2}, {1, 4, 2}, {1, 2, 0}, {1, 2, 4},
                 {2, 4, 0}, {2, 0, 4}, {2, 4, 4}, {2, 2, 4}};
    for (const auto& w : walls) {
        SCOPED_TRACE("mode " + std::to_string(w.mode) + " cell " + std::to_string(w.r) + "," +
                     std::to_string(w.c));
        open(w.mode);
        EXPECT_EQ(board->getCell(w.r, w.c)->numId, -1);
        down(at(w.r, w.c));
        EXPECT_FALSE(board->inLinking);
        up(at(w.r, w.c));
        EXPECT_EQ(invariants(), "");
    }
}

// The ring of mode 1 is even on all sides, so its origin is that of the full field. The 4x4 field
// of mode 2 moves by half a cell, 72 pixels, on both axes: 72 becomes 144 and 880 becomes 808.
TEST_F(LinkTest, FieldsAreCentredPerMode) {
    struct {
        int mode, x, y;
    } origins[] = {{0, 72, 880}, {1, 72, 880}, {2, 144, 808}, {5, 72, 880}};
    for (const auto& o : origins) {
        open(o.mode);
        EXPECT_EQ(board->mapStartX, o.x);
        EXPECT_EQ(board->mapStartY, o.y);
    }
    uiData::mobile_NeedUpUI = true;
    uiData::mobileOffY = 161;
    open(2);
    // Half of mobileOffY is added in whole pixels, so 161 gives 80.
    EXPECT_EQ(board->mapStartY, 808 + 80);
}

TEST_F(LinkTest, ChainOf2048OpensTheWinScreenAndLeavesTheTiles) {
    open(0);
    // 11 stands for 2048, as 2 to the power of 11. Linking two of them opens the win screen
    // instead of making a 12, and since nothing is merged no undo step is stored.
    setGrid(with(kMixed, {{3, 0}, {3, 1}}, 11));
    drag({{3, 0}, {3, 1}});
    settle();
    EXPECT_EQ(dialogCount("LayerWin"), 1);
    EXPECT_EQ(values()[3][0], 11);
    EXPECT_EQ(values()[3][1], 11);
    EXPECT_EQ(uiData::undoNum[0], 0);
}

TEST_F(LinkTest, FallingTilesBlockNewChainsButNotOneInProgress) {
    open(0);
    setGrid(with(kMixed, {{0, 0}, {0, 1}, {2, 2}, {2, 3}}, 9));
    drag({{2, 2}, {2, 3}}, false);
    // Marks a far tile as falling by hand. The chain already under way must still shrink and grow,
    // while a new one has to wait.
    board->getCell(0, 4)->inDowning = true;
    move(at(2, 2));  // back onto the first: the chain shrinks
    move(at(2, 3));
    EXPECT_EQ(board->lineNums.size(), 2u);
    // This release merges the pair and leaves a blank at the first tile, so the next touch meets a
    // board that is not yet full.
    up(at(2, 3));
    frames(1);
    // Blanks and moving tiles: a new chain is refused until the fall is over.
    down(at(0, 0));
    EXPECT_FALSE(board->inLinking);
    up(at(0, 0));
    board->getCell(0, 4)->inDowning = false;
    settle();
    down(at(0, 0));
    EXPECT_TRUE(board->inLinking);
    up(at(0, 0));
}

TEST_F(LinkTest, BlankTilesRefuseANewChain) {
    open(0);
    setGrid(with(kMixed, {{1, 0}, {1, 1}}, 6));
    // The blank lies in the opposite corner from the touched pair: one anywhere on the board is
    // enough to refuse a chain.
    board->setCellForTest(4, 4, 0);
    down(at(1, 0));
    EXPECT_FALSE(board->inLinking);
    // The refusal comes before the clock is started, unlike a touch that merely misses the grid.
    EXPECT_FALSE(board->timeRunning);
    up(at(1, 0));
}

TEST_F(LinkTest, CancelledTouchEndsTheChainWithoutMerging) {
    open(0);
    setGrid(with(kMixed, {{1, 0}, {1, 1}}, 6));
    Grid before = values();
    drag({{1, 0}, {1, 1}}, false);
    // Two equal tiles are linked here, so a normal release would have merged them.
    touch(eng::TouchPhase::CANCELLED, at(1, 1));
    settle();
    EXPECT_FALSE(board->inLinking);
    EXPECT_EQ(values(), before);
    EXPECT_EQ(invariants(), "");
}

TEST_F(LinkTest, ASecondFingerCannotTakeOverTheChain) {
    open(0);
    setGrid(with(kMixed, {{1, 0}, {1, 1}, {3, 3}, {3, 4}}, 6));
    down(at(1, 0), 0);
    down(at(3, 3), 1);
    move(at(3, 4), 1);
    // Neither the moves nor the release of finger 1 may reach the chain, which belongs to the
    // finger that began it.
    up(at(3, 4), 1);
    EXPECT_TRUE(board->inLinking);
    EXPECT_EQ(board->lineNums.size(), 1u);
    move(at(1, 1), 0);
    up(at(1, 1), 0);
    EXPECT_EQ(invariants(), "");
    settle();
    // The merged tile appears where the chain ended, one step up from 6. The pair under the second
    // finger keeps its value.
    EXPECT_EQ(values()[1][1], 7);
    EXPECT_EQ(values()[3][3], 6);
}

TEST_F(LinkTest, TouchStartsTheClockOnlyPastTheFirstChecks) {
    open(5);
    setGrid(kMixed);
    // The game-over check comes before the clock start, so a touch after the end leaves the clock
    // stopped.
    board->isGameOver = true;
    down(at(0, 0));
    EXPECT_FALSE(board->timeRunning);
    up(at(0, 0));
    board->isGameOver = false;
    down(eng::Vec2(5, 5));  // off the grid: no tile, but the clock runs
    EXPECT_TRUE(board->timeRunning);
    EXPECT_FALSE(board->inLinking);
    up(eng::Vec2(5, 5));
}

}  // namespace
}  // namespace boardtest

// The hint search and end test, the idle blink, and the end of a game.
#include "game/data/uiRms.h"
#include "tests/game/board/BoardFixture.h"

namespace boardtest {
namespace {

using Cells = std::vector<std::pair<int, int>>;

class HintTest : public BoardTest {
protected:
    // Sorted by row and then column, so a test compares which tiles are hinted and not the order
    // in which the search reached them.
    Cells hintCells() const {
        Cells out;
        for (const auto& t : board->hintNums) out.push_back({t->mapRow, t->mapCol});
        std::sort(out.begin(), out.end());
        return out;
    }
};

// A group is a set of equal tiles joined by their sides. A later group replaces the best so far
// only when it is larger, so a tie keeps the first one in the scan. With no group of two or more
// the game is over and the hint is empty.
TEST_F(HintTest, SearchFindsTheLargestGroupFirstInScanOrder) {
    struct Case {
        const char* what;
        int mode;
        Grid grid;
        bool over;
        Cells hint;
    } cases[] = {
        {"only pair in the bottom-right corner",
         0,
         {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 4}},
         false,
         {{4, 3}, {4, 4}}},
        {"two groups of three: the first in the scan wins",
         0,
         {{1, 1, 1, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {2, 3, 5, 5, 5}},
         false,
         {{0, 0}, {0, 1}, {0, 2}}},
        {"a later group of four replaces a group of three",
         0,
         {{1, 1, 1, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 9}, {2, 3, 5, 9, 9}},
         false,
         {{3, 3}, {3, 4}, {4, 3}, {4, 4}}},
        {"an L-shaped group is found through its side branches",
         0,
         {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {3, 3, 3, 4, 5}, {6, 7, 3, 9, 10}, {1, 3, 3, 4, 5}},
         false,
         {{2, 0}, {2, 1}, {2, 2}, {3, 2}, {4, 1}, {4, 2}}},
        {"a diagonal pair is no move",
         0,
         {{1, 2, 3, 4, 5}, {6, 1, 8, 9, 10}, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}},
         true,
         {}},
        {"the wall ring of the 3x3 field is no group",
         1,
         {{-1, -1, -1, -1, -1},
          {-1, 1, 2, 3, -1},
          {-1, 4, 5, 6, -1},
          {-1, 7, 8, 9, -1},
          {-1, -1, -1, -1, -1}},
         true,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.mode);
        setGrid(c.grid);
        // One call gives both results: it returns whether the game is over and leaves the best
        // group in hintNums, which the next check reads.
        EXPECT_EQ(board->checkSearchHintIsGameOver(), c.over);
        EXPECT_EQ(hintCells(), c.hint);
        EXPECT_EQ(values(), c.grid);  // every visit mark was taken off again
    }
}

TEST_F(HintTest, IdleHintBlinksEvery280FramesWithoutADrag) {
    open(0);
    setGrid({{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 4}});
    // Frames may have been counted while the board was opened, so the count is set back to make
    // the 280 exact.
    board->idleFrames = 0;
    audio->clear();
    frames(279);
    EXPECT_EQ(effects("soundapp/wait_hint.mp3"), 0);
    frames(1);
    EXPECT_EQ(effects("soundapp/wait_hint.mp3"), 1);
    // A few frames into the blink the hinted corner tile has faded, while a tile outside the pair
    // keeps full opacity.
    frames(5);
    EXPECT_LT(board->getCell(4, 4)->getElementNode()->getOpacity(), 255);
    EXPECT_EQ(board->getCell(0, 0)->getElementNode()->getOpacity(), 255);
    // With the five frames above this makes 280 again, so the second blink is due on the last of
    // them.
    frames(275);
    EXPECT_EQ(effects("soundapp/wait_hint.mp3"), 2);
    // A drag resets the count.
    frames(100);
    down(at(4, 3));
    // Ten pixels stay within the same tile. The chain keeps its single tile and the release merges
    // nothing, so the hinted pair remains.
    move(at(4, 3) + eng::Vec2(10, 0));
    up(at(4, 3));
    // Without the reset the count would stand at 100 + 200 = 300, past the 280 at which a third
    // hint plays.
    frames(200);
    EXPECT_EQ(effects("soundapp/wait_hint.mp3"), 2);
}

TEST_F(HintTest, DeadBoardEndsWithTheWaveAndOneFailScreen) {
    open(0);
    setGrid({{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}});
    // A refill (here with no gap) that leaves no move ends the game.
    board->checkDownAndCreateNewElements();
    ASSERT_TRUE(board->isGameOver);
    // The board still shows its tiles while the wave runs, but a game that is over must not start
    // a chain.
    down(at(0, 0));
    EXPECT_FALSE(board->inLinking);
    frames(12);
    EXPECT_GT(board->getCell(4, 0)->getScale(), 1.0f);  // the wave starts at the bottom of column 0
    EXPECT_FLOAT_EQ(board->getCell(0, 4)->getScale(), 1.0f);
    // Frame 142 after the end is still too early for the fail screen; by frame 154 it is up.
    frames(130);
    EXPECT_EQ(dialogCount("LayerGFail"), 0);
    frames(12);
    EXPECT_EQ(dialogCount("LayerGFail"), 1);
    EXPECT_EQ(uiData::playGameCount, 1);
    EXPECT_EQ(bhost->count("closeBannerAd"), 0);  // the first game of an installation shows no ad
    // Ten more seconds on a dead board must not open a second fail screen.
    frames(600);
    EXPECT_EQ(dialogCount("LayerGFail"), 1);
}

TEST_F(HintTest, AFinishedContinuedGameIsNoLongerOfferedAfterARestart) {
    // Paused and left earlier, then continued and played to its end.
    uiData::IsSaveMapInfo[3] = true;
    // Values alternate between 1 and 2, as in 1 2 1 2 1 over 2 1 2 1 2, so no tile touches an
    // equal one.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) uiData::mapSaveInfo[3][r][c][0] = 1 + (r + c) % 2;
    open(3);
    ASSERT_TRUE(board->isGameOver);  // the saved checkerboard has no move
    frames(60 * 3);
    ASSERT_EQ(dialogCount("LayerGFail"), 1);
    EXPECT_FALSE(uiData::IsSaveMapInfo[3]);
    // The app is closed on the fail screen: the file must not offer that board again.
    uiData::resetForTests();
    // The reset emptied the data in memory, so what is checked next comes from storage. The count
    // of 1 shows that the file was really read, since a saved flag of false could also be a
    // default.
    uiRms::readRMS();
    EXPECT_FALSE(uiData::IsSaveMapInfo[3]);
    EXPECT_EQ(uiData::playGameCount, 1);
}

TEST_F(HintTest, LaterGamesRunTheAdStepBeforeTheFailScreen) {
    // With three games already played the end of this one takes the advert step, which closes the
    // banner once before the fail screen.
    uiData::playGameCount = 3;
    open(0);
    setGrid({{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 6}});
    board->gameBestNumId = 7;
    board->startNoMoreMoveAction();
    // The end is started directly here and not by a refill, so the test sets the flag itself.
    board->isGameOver = true;
    frames(60 * 3);
    EXPECT_EQ(uiData::playGameCount, 4);
    EXPECT_EQ(bhost->count("closeBannerAd"), 1);
    EXPECT_EQ(dialogCount("LayerGFail"), 1);
}

TEST_F(HintTest, TimedModeEndsOnceWhenTheClockRunsOut) {
    open(6);
    // The two 1s in row 0 leave a move open, so the clock is the only thing that can end this
    // game.
    setGrid({{1, 1, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}});
    EXPECT_FLOAT_EQ(board->leftTime, 60);
    down(at(2, 2));
    up(at(2, 2));
    // 3540 frames are 59 of the 60 seconds. The 61 after them go one frame past the end, which
    // leaves room for float rounding.
    frames(60 * 59);
    EXPECT_FALSE(board->isGameOver);
    frames(61);
    EXPECT_TRUE(board->isGameOver);
    // The last step may be longer than the time left, so the clock has to stop at 0 and not go
    // below it.
    EXPECT_FLOAT_EQ(board->leftTime, 0);
    frames(60 * 5);
    EXPECT_EQ(dialogCount("LayerGFail"), 1);
    EXPECT_EQ(uiData::playGameCount, 1);
}

}  // namespace
}  // namespace boardtest

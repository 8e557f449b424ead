// Double, hammer and shuffle for coins or a video, the tool overlay, and undo.
#include "engine/scene/Sprite.h"
#include "game/board/LayerGSkillTouch.h"
#include "tests/game/board/BoardFixture.h"

namespace boardtest {
namespace {

const Grid kMixed = {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}};
// The same with one spare pair in the bottom-right corner, so a tool leaves the game running.
const Grid kMixedPair = {
    {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 12, 12}};

class ToolsTest : public BoardTest {
protected:
    LayerGSkillTouch* overlay() const {
        for (const auto& k : board->getChildren())
            if (auto* o = dynamic_cast<LayerGSkillTouch*>(k.get())) return o;
        return nullptr;
    }
    // Tap through the overlay, as the player does.
    void tapCell(int r, int c) {
        down(at(r, c));
        up(at(r, c));
    }
    void deliverReward(bool ok, int id) { ADsControl::storeRewardResult(ok, id); }
};

TEST_F(ToolsTest, PriceIsTakenWithMoreThan25CoinsElseAVideoIsAsked) {
    struct Case {
        int coins;
        bool videoReady;
        int coinsAfter, rewardAsked;
        bool overlayOpen;
    } cases[] = {{26, false, 1, -1, true}, {25, true, 25, 6, false}, {25, false, 25, -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins, video " + (c.videoReady ? "ready" : "none"));
        open(0);
        setGrid(kMixed);
        uiData::curCoin = c.coins;
        bhost->videoReady = c.videoReady;
        bhost->rewardsShown.clear();
        press(3);
        EXPECT_EQ(overlay() != nullptr, c.overlayOpen);
        EXPECT_EQ(board->inToolUse, c.overlayOpen);
        if (c.overlayOpen) tapCell(2, 2);
        EXPECT_EQ(uiData::curCoin, c.coinsAfter);
        EXPECT_EQ(bhost->rewardsShown.empty() ? -1 : bhost->rewardsShown.back(), c.rewardAsked);
        EXPECT_EQ(bhost->tracked("prop_hammer"), 1);
        bhost->events.clear();
        settle();
        EXPECT_EQ(invariants(), "");
    }
}

TEST_F(ToolsTest, DoubleToolMarksTilesItCannotTakeAndRaisesOthers) {
    open(0);
    uiData::curCoin = 100;
    Grid g = kMixed;
    g[0][0] = 1;  // a 2
    g[0][1] = 4;  // a 16
    g[0][2] = 6;  // a 64
    setGrid(g);
    board->gameBestNumId = 5;
    press(2);
    ASSERT_NE(overlay(), nullptr);
    // Boxes on every tile above 4 and not below the game's best (32).
    std::set<std::pair<int, int>> boxed;
    for (const auto& k : overlay()->getChildren())
        if (auto* s = dynamic_cast<eng::Sprite*>(k.get()))
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 5; ++c)
                    if (s->getPosition() == board->cellCenter(r, c)) boxed.insert({r, c});
    std::set<std::pair<int, int>> expected;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            if (board->getCell(r, c)->numId >= 5) expected.insert({r, c});
    EXPECT_EQ(boxed, expected);
    EXPECT_TRUE(boxed.count({0, 2}));
    tapCell(0, 2);  // the 64 cannot be doubled: the tool keeps waiting
    EXPECT_TRUE(board->inToolUse);
    EXPECT_EQ(board->getCell(0, 2)->numId, 6);
    EXPECT_EQ(uiData::curCoin, 100);
    tapCell(0, 1);  // the 16 becomes a 32
    EXPECT_FALSE(board->inToolUse);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(board->getCell(0, 1)->numId, 5);
    EXPECT_EQ(uiData::curCoin, 75);
    EXPECT_EQ(uiData::curTaskCount[20], 1);
    EXPECT_EQ(uiData::curScore, 0);
    EXPECT_FALSE(board->checkIsInDowning());
}

// The overlay has no cancel: a board where nothing can be doubled must not trap the player behind it.
TEST_F(ToolsTest, DoubleToolStaysClosedWhenNoTileCanTakeIt) {
    const Grid high = {{3, 4, 5, 3, 4}, {4, 5, 3, 4, 5}, {5, 3, 4, 5, 3}, {3, 4, 5, 3, 4}, {4, 5, 3, 4, 5}};
    open(0);
    setGrid(high);
    board->gameBestNumId = 3;
    uiData::curCoin = 100;
    press(2);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(board->inToolUse);
    EXPECT_EQ(uiData::undoNum[0], 0);
    EXPECT_EQ(uiData::curCoin, 100);

    uiData::curCoin = 3;
    deliverReward(true, 5);
    frames(1);
    EXPECT_EQ(ADsControl::pendingRewardID(), -1);
    EXPECT_FALSE(board->inToolUse);
    EXPECT_EQ(uiData::undoNum[0], 0);

    board->gameBestNumId = 4;  // now the 8s qualify
    deliverReward(true, 5);
    frames(1);
    EXPECT_TRUE(board->inToolUse);
    ASSERT_NE(overlay(), nullptr);
    tapCell(0, 0);
    EXPECT_EQ(board->getCell(0, 0)->numId, 4);
    EXPECT_FALSE(board->inToolUse);
    settle();
    EXPECT_EQ(invariants(), "");
}

TEST_F(ToolsTest, DoubledCoinAndLetterTilesKeepTheirAddOns) {
    open(0);
    uiData::curCoin = 100;
    Grid a(5, std::vector<int>(5, 0));
    a[1][1] = 1;
    a[3][3] = 'H' - 63;
    uiData::wordCharAppear[0] = true;
    setGrid({{1, 2, 3, 4, 5}, {6, 2, 8, 9, 10}, {1, 2, 3, 4, 5}, {6, 7, 8, 1, 10}, {1, 2, 3, 12, 12}}, a);
    press(2);
    tapCell(1, 1);
    EXPECT_EQ(board->getCell(1, 1)->numId, 3);
    EXPECT_EQ(board->getCell(1, 1)->addId, 1);
    press(2);
    tapCell(3, 3);
    EXPECT_EQ(board->getCell(3, 3)->numId, 2);
    EXPECT_EQ(board->getCell(3, 3)->addId, 'H' - 63);
    EXPECT_FALSE(board->getCell(3, 3)->getSpriteNum()->isVisible());
    // The letter is still on the board: no second copy may spawn.
    EXPECT_TRUE(uiData::wordCharAppear[0]);
}

TEST_F(ToolsTest, HammerPaysTheCoinOfItsTileAndRefillsTheCell) {
    open(0);
    uiData::curCoin = 30;
    Grid a(5, std::vector<int>(5, 0));
    a[2][2] = 1;
    setGrid(kMixed, a);
    press(3);
    tapCell(2, 2);
    EXPECT_EQ(board->getCell(2, 2)->numId, 0);
    EXPECT_EQ(uiData::curCoin, 5);
    EXPECT_EQ(uiData::curTaskCount[19], 1);
    EXPECT_EQ(uiData::curTaskCount[20], 1);
    settle();
    EXPECT_EQ(uiData::curCoin, 6);
    EXPECT_GE(board->getCell(2, 2)->numId, 1);
    EXPECT_EQ(invariants(), "");
}

TEST_F(ToolsTest, VideoGrantsAToolWithoutCoinsAndOtherIdsAreLeftAlone) {
    open(0);
    setGrid(kMixedPair);
    uiData::curCoin = 3;
    deliverReward(true, 4);  // the task screen's reward
    frames(1);
    EXPECT_EQ(ADsControl::pendingRewardID(), 4);
    deliverReward(false, 5);  // not watched: nothing, but the id is taken
    frames(1);
    EXPECT_EQ(ADsControl::pendingRewardID(), -1);
    EXPECT_FALSE(board->inToolUse);
    deliverReward(true, 6);
    frames(1);
    EXPECT_EQ(ADsControl::pendingRewardID(), -1);
    ASSERT_TRUE(board->inToolUse);
    EXPECT_EQ(board->curToolType, 1);
    EXPECT_EQ(uiData::undoNum[0], 1);
    tapCell(0, 0);
    EXPECT_EQ(uiData::curCoin, 3);
    settle();
    deliverReward(true, 7);
    frames(1);
    EXPECT_EQ(uiData::undoNum[0], 2);
    EXPECT_EQ(uiData::curCoin, 3);
    settle();
    EXPECT_EQ(invariants(), "");
}

// A tool video answered while a dialog covers the board (here the resume prompt of a
// board opened after the video was asked elsewhere) is granted once the dialog is gone.
TEST_F(ToolsTest, AToolVideoAnsweredUnderADialogWaitsForItToClose) {
    for (int id : {5, 6, 7}) {
        SCOPED_TRACE(id);
        uiData::IsSaveMapInfo[0] = true;  // the resume prompt opens
        open(0, true);
        ASSERT_EQ(dialogs(), std::vector<std::string>{"LayerGContinue"});
        setGrid(kMixedPair);
        uiData::curCoin = 3;
        uiData::undoNum[0] = 0;
        deliverReward(true, id);
        frames(2);
        EXPECT_EQ(ADsControl::pendingRewardID(), id);
        EXPECT_FALSE(board->inToolUse);
        EXPECT_EQ(overlay(), nullptr);
        EXPECT_EQ(uiData::undoNum[0], 0);
        closeDialogs();
        frames(1);
        EXPECT_EQ(ADsControl::pendingRewardID(), -1);
        EXPECT_EQ(board->inToolUse, id != 7);
        EXPECT_EQ(overlay() != nullptr, id != 7);
        EXPECT_EQ(uiData::undoNum[0], 1);
        settle();
    }
}

// A released chain leaves blanks until its fall: a tool taken then would keep an undo
// snapshot of a board with holes (an undo would deal fresh tiles into them) and act on
// cells that are about to change. A press does nothing then; a video's answer waits.
TEST_F(ToolsTest, NoToolActsWhileAMergedChainWaitsForItsFall) {
    struct Case {
        int tool;
        bool byVideo;
    } cases[] = {{0, false}, {1, false}, {2, false}, {0, true}, {1, true}, {2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tool) + (c.byVideo ? " by video" : " for coins"));
        open(0);
        Grid g = kMixed;
        g[4][3] = g[4][4] = 2;  // the pair to merge
        g[0][1] = 1;            // and one more, so the game goes on after the merge and the tool
        setGrid(g);
        uiData::undoNum[0] = 0;
        uiData::curCoin = c.byVideo ? 3 : 100;
        drag({{4, 3}, {4, 4}});
        ASSERT_EQ(uiData::undoNum[0], 1);
        int coins = uiData::curCoin;
        if (c.byVideo) {
            deliverReward(true, kRewardToolDouble + c.tool);
            frames(1);
            EXPECT_EQ(ADsControl::pendingRewardID(), kRewardToolDouble + c.tool);
        } else {
            press(2 + c.tool);
        }
        EXPECT_FALSE(board->inToolUse);
        EXPECT_EQ(overlay(), nullptr);
        EXPECT_EQ(uiData::curCoin, coins);
        EXPECT_EQ(uiData::undoNum[0], 1);
        settle();
        // Once the tiles have fallen the tool is taken as usual (the video's shuffle has
        // already run), with a snapshot of that board.
        Grid fallen = values();
        if (!c.byVideo) press(2 + c.tool);
        frames(1);
        EXPECT_EQ(ADsControl::pendingRewardID(), -1);
        EXPECT_EQ(board->inToolUse, c.tool != 2);
        if (c.tool == 0) tapCell(2, 0);  // a 2 beside a 4: a pair after the doubling
        if (c.tool == 1) tapCell(1, 0);
        settle();
        EXPECT_EQ(uiData::undoNum[0], 2);
        press(6);
        settle();
        auto tiles = [](const Grid& grid) {
            std::multiset<int> all;
            for (const auto& row : grid) all.insert(row.begin(), row.end());
            return all;
        };
        if (c.byVideo && c.tool == 2)
            EXPECT_EQ(tiles(values()), tiles(fallen));  // the same tiles, before their shuffle
        else
            EXPECT_EQ(values(), fallen);
        EXPECT_EQ(invariants(), "");
    }
}

// Coins can come in while a tool video plays (a coin landing, a task's reward), and a
// tool bought with them opens its overlay at once. The video's answer then waits for
// that tool's target: it neither goes unpaid nor shuffles the tiles under the overlay.
TEST_F(ToolsTest, AToolVideoAnsweredWhileABoughtToolWaitsForItsTargetComesAfterIt) {
    for (int id : {kRewardToolDouble, kRewardToolHammer, kRewardToolShuffle}) {
        SCOPED_TRACE(id);
        open(0);
        Grid g = kMixedPair;
        g[0][1] = 1;  // a pair of 2s, so that the game goes on after either tool
        setGrid(g);
        uiData::undoNum[0] = 0;
        uiData::curCoin = 3;
        bhost->videoReady = true;
        press(3);  // a video is asked for
        ASSERT_EQ(bhost->rewardsShown.back(), kRewardToolHammer);
        uiData::curCoin = 100;
        press(3);  // bought with coins: the overlay opens
        ASSERT_TRUE(board->inToolUse);
        Grid before = values();
        deliverReward(true, id);
        frames(2);
        EXPECT_EQ(ADsControl::pendingRewardID(), id);
        EXPECT_EQ(values(), before);
        EXPECT_EQ(uiData::undoNum[0], 1);
        tapCell(2, 2);  // the bought hammer
        EXPECT_EQ(uiData::curCoin, 75);
        settle();
        // Then the video's tool, free.
        EXPECT_EQ(ADsControl::pendingRewardID(), -1);
        EXPECT_EQ(uiData::undoNum[0], 2);
        EXPECT_EQ(board->inToolUse, id != kRewardToolShuffle);
        if (id == kRewardToolHammer) tapCell(3, 3);
        if (id == kRewardToolDouble) tapCell(0, 0);
        settle();
        EXPECT_FALSE(board->inToolUse);
        EXPECT_EQ(uiData::curCoin, 75);
        EXPECT_EQ(invariants(), "");
    }
}

// The tools leave the video cool-down alone, so a press checks for a tool video
// still waiting for its answer: one at a time.
TEST_F(ToolsTest, OneToolVideoIsAskedForAtATime) {
    struct Case {
        const char* what;
        int first, second;  // buttons pressed in one frame
    } cases[] = {{"double twice", 2, 2},
                 {"hammer twice", 3, 3},
                 {"shuffle twice", 4, 4},
                 {"double, then hammer", 2, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(0);
        setGrid(kMixedPair);
        uiData::curCoin = 3;
        bhost->videoReady = true;
        bhost->rewardsShown.clear();
        press(c.first);
        press(c.second);
        EXPECT_EQ(bhost->rewardsShown, std::vector<int>{c.first + 3});
        EXPECT_EQ(uiData::getTimeVideoDelayS(), 0);
        frames(1);
        press(c.second);
        EXPECT_EQ(bhost->rewardsShown.size(), 1u);
        // Its answer, watched or not, frees the tools' videos again.
        deliverReward(false, c.first + 3);
        frames(1);
        press(c.second);
        EXPECT_EQ(bhost->rewardsShown.size(), 2u);
        // An answer that never comes holds them for half a minute of play, not for good.
        frames(29 * 60);
        press(c.first);
        EXPECT_EQ(bhost->rewardsShown.size(), 2u);
        frames(2 * 60);
        press(c.first);
        EXPECT_EQ(bhost->rewardsShown.size(), 3u);
    }
}

TEST_F(ToolsTest, ShuffleMovesOnlyFieldTilesAndLeavesAMove) {
    open(1);
    uiData::curCoin = 40;
    setGrid({{-1, -1, -1, -1, -1},
             {-1, 1, 2, 3, -1},
             {-1, 4, 5, 6, -1},
             {-1, 7, 8, 1, -1},
             {-1, -1, -1, -1, -1}});
    std::multiset<int> before;
    for (int r = 1; r < 4; ++r)
        for (int c = 1; c < 4; ++c) before.insert(board->getCell(r, c)->numId);
    press(4);
    EXPECT_EQ(uiData::curCoin, 15);
    EXPECT_EQ(bhost->tracked("prop_refresh"), 1);
    std::multiset<int> after;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            bool wall = LayerPairlink::isWallCell(1, r, c);
            EXPECT_EQ(board->getCell(r, c)->numId == -1, wall);
            if (!wall) after.insert(board->getCell(r, c)->numId);
        }
    EXPECT_EQ(after, before);
    EXPECT_FALSE(board->checkSearchHintIsGameOver());  // the two 1s now share an edge
    EXPECT_EQ(invariants(), "");
    // While the tiles move, a second shuffle press is refused without a trace.
    ASSERT_TRUE(board->checkIsInDowning());
    press(4);
    EXPECT_EQ(uiData::curCoin, 15);
    EXPECT_EQ(bhost->tracked("prop_refresh"), 1);
    frames(31);
    EXPECT_FALSE(board->checkIsInDowning());
}

TEST_F(ToolsTest, UndoRestoresTwoStepsBackAtMost) {
    open(0);
    Grid g0 = {{1, 1, 3, 4, 5}, {6, 7, 8, 9, 10}, {2, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {3, 3, 3, 4, 5}};
    setGrid(g0);
    drag({{0, 0}, {0, 1}});
    settle();
    Grid g1 = values();
    int score1 = uiData::curScore;
    drag({{2, 0}, {2, 1}});
    settle();
    Grid g2 = values();
    drag({{4, 0}, {4, 1}, {4, 2}});
    settle();
    EXPECT_EQ(uiData::undoNum[0], 2);
    press(6);
    EXPECT_EQ(values(), g2);
    EXPECT_EQ(uiData::undoNum[0], 1);
    press(6);
    EXPECT_EQ(values(), g1);
    EXPECT_EQ(uiData::undoNum[0], 0);
    press(6);
    EXPECT_EQ(values(), g1);
    EXPECT_EQ(uiData::curScore, score1);  // the undone merges' points went with them
    EXPECT_EQ(bhost->tracked("Skill_Undo"), 3);
    settle();
    EXPECT_EQ(invariants(), "");
}

TEST_F(ToolsTest, UndoDropsLettersAndKeepsCoins) {
    open(0);
    uiData::curWordID = 0;
    uiData::curWordGetCount = 0;
    uiData::wordCharAppear[0] = true;  // the word's next letter rides on (3, 3)
    Grid a(5, std::vector<int>(5, 0));
    a[1][1] = 1;
    a[3][3] = uiData::getWordLetterAddId(0);
    setGrid({{1, 1, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2, 3, 12, 12}}, a);
    drag({{0, 0}, {0, 1}});
    settle();
    ASSERT_FALSE(board->isGameOver);
    press(6);
    EXPECT_EQ(board->getCell(1, 1)->addId, 1);
    EXPECT_EQ(board->getCell(3, 3)->addId, 0);
    EXPECT_EQ(board->getCell(3, 3)->numId, 9);
    // With the letter gone from the board it may spawn again.
    EXPECT_FALSE(uiData::wordCharAppear[0]);
}

}  // namespace
}  // namespace boardtest

// The tutorial over a mode-0 board: its four scripted steps walked with real
// touches, misses that are ignored or restart the board, the closing
// animation, the skip button, and the board below staying untouched.
#include "game/board/LayerGTeach.h"
#include "tests/game/board/BoardFixture.h"

namespace boardtest {
namespace {

using Cells = std::vector<std::pair<int, int>>;

Grid gridOf(const int (*map)[5]) {
    Grid g(5, std::vector<int>(5));
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) g[r][c] = map[r][c];
    return g;
}

class TeachTest : public BoardTest {
protected:
    // A mode-0 board with no saved game: the tutorial opens by itself after the drop-in.
    LayerGTeach* openTutorial() {
        open(0, true);
        teach = nullptr;
        for (const auto& k : board->getChildren())
            if (auto* t = dynamic_cast<LayerGTeach*>(k.get())) teach = t;
        EXPECT_NE(teach, nullptr);
        if (teach) {
            EXPECT_EQ(teach->getLocalZOrder(), 999);
        }
        return teach;
    }

    eng::Vec2 cell(int r, int c) const { return teach->convertToWorldSpace(teach->cellCenter(r, c)); }
    void link(const Cells& cells) {
        down(cell(cells[0].first, cells[0].second));
        EXPECT_FALSE(board->inLinking) << "the board below took the touch";
        for (size_t i = 1; i < cells.size(); ++i) {
            move(cell(cells[i].first, cells[i].second));
            frames(1);
        }
        EXPECT_EQ(teach->lineNums.size(), cells.size());
        up(cell(cells.back().first, cells.back().second));
    }
    Grid teachValues() const {
        Grid g(5, std::vector<int>(5));
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) g[r][c] = teach->getCell(r, c)->numId;
        return g;
    }
    void tapSkip() {
        eng::ui::Button* b = teach->getButton(0);
        ASSERT_NE(b, nullptr);
        eng::Size s = b->getContentSize();
        eng::Vec2 p = b->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
        down(p);
        up(p);
    }
    bool onScreen(eng::Node* n) const {
        eng::Vec2 p = n->convertToWorldSpace(eng::Vec2(0, 0));
        return p.x >= 0 && p.x <= 720 && p.y >= 0 && p.y <= 1280;
    }

    eng::RefPtr<LayerGTeach> teach;
};

TEST_F(TeachTest, OpensWithCaptionZeroOnScreenAndTheFirstBoard) {
    ASSERT_TRUE(openTutorial());
    ASSERT_EQ(teach->stepNodes.size(), 5u);
    eng::Node* first = teach->stepNodes[0];
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), teach.get());
    EXPECT_EQ(first->getLocalZOrder(), 4);
    EXPECT_TRUE(onScreen(first));
    eng::Vec2 p = first->convertToWorldSpace(eng::Vec2(0, 0));
    EXPECT_FLOAT_EQ(p.x, 360);
    EXPECT_FLOAT_EQ(p.y, 1070);
    for (int i = 1; i < 5; ++i) EXPECT_FALSE(teach->stepNodes[i]->isVisible()) << i;
    ASSERT_NE(teach->touchHand, nullptr);
    EXPECT_TRUE(teach->touchHand->isVisible());
    EXPECT_EQ(teachValues(), gridOf(LayerGTeach::MAP_TEACH_INDEX_0));
    EXPECT_EQ(teach->mapStartX, 144);
    EXPECT_EQ(teach->mapStartY, 880);
    EXPECT_EQ(teach->hintNums.size(), 2u);
    EXPECT_FALSE(teach->isGameOver);
}

TEST_F(TeachTest, TallScreenRaisesRootAndGridByHalfTheOffset) {
    uiData::mobile_NeedUpUI = true;
    uiData::mobileOffY = 200;
    eng::RefPtr<LayerGTeach> t = LayerGTeach::create();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->mapStartY, 980);
    EXPECT_FLOAT_EQ(t->getSceneRoot()->getPosition().y, 100);
    EXPECT_FLOAT_EQ(t->stepNodes[0]->getPosition().y, 1170);
}

struct Move {
    Cells chain;
    int stepAfter;
    Grid gridAfter;  // empty: not checked
};

// Each walk goes through all four boards; misses in between.
const std::vector<std::vector<Move>> kWalks = {
    {
        {{{2, 1}, {2, 2}}, 1, gridOf(LayerGTeach::MAP_TEACH_INDEX_1)},
        // Two 2s make a 4 beside the old one: not the goal, nothing happens.
        {{{2, 1}, {2, 2}},
         1,
         {{-1, -1, -1, -1, -1},
          {-1, -1, 2, -1, -1},
          {-1, 0, 2, -1, -1},
          {-1, -1, -1, -1, -1},
          {-1, -1, -1, -1, -1}}},
        {{{1, 2}, {2, 2}}, 2, gridOf(LayerGTeach::MAP_TEACH_INDEX_2)},
        // Seven 2s make an 8: the board is dealt again.
        {{{1, 1}, {1, 2}, {1, 3}, {2, 3}, {2, 2}, {2, 1}, {3, 1}}, 2, gridOf(LayerGTeach::MAP_TEACH_INDEX_2)},
        {{{1, 1}, {1, 2}, {1, 3}, {2, 3}, {2, 2}, {2, 1}, {3, 1}, {3, 2}, {3, 3}},
         3,
         gridOf(LayerGTeach::MAP_TEACH_INDEX_3)},
        // Three 2s make a 4: dealt again.
        {{{1, 1}, {1, 2}, {2, 2}}, 3, gridOf(LayerGTeach::MAP_TEACH_INDEX_3)},
        {{{1, 1}, {1, 2}, {2, 2}, {2, 1}}, 4, {}},
    },
    {
        {{{2, 2}, {2, 1}}, 1, gridOf(LayerGTeach::MAP_TEACH_INDEX_1)},
        // The new 4 lands on the left; the old 4 falls into the emptied cell.
        {{{2, 2}, {2, 1}},
         1,
         {{-1, -1, -1, -1, -1},
          {-1, -1, 0, -1, -1},
          {-1, 2, 2, -1, -1},
          {-1, -1, -1, -1, -1},
          {-1, -1, -1, -1, -1}}},
        {{{2, 2}, {2, 1}}, 2, gridOf(LayerGTeach::MAP_TEACH_INDEX_2)},
        // A pair is no goal either.
        {{{2, 2}, {2, 3}}, 2, gridOf(LayerGTeach::MAP_TEACH_INDEX_2)},
        {{{3, 3}, {3, 2}, {3, 1}, {2, 1}, {2, 2}, {2, 3}, {1, 3}, {1, 2}},
         3,
         gridOf(LayerGTeach::MAP_TEACH_INDEX_3)},
        {{{2, 1}, {2, 2}, {1, 2}, {1, 1}}, 4, {}},
    },
};

TEST_F(TeachTest, WalkThroughEveryStepThenTheDialogClosesItself) {
    for (size_t w = 0; w < kWalks.size(); ++w) {
        SCOPED_TRACE("walk " + std::to_string(w));
        ASSERT_TRUE(openTutorial());
        Grid boardBefore = values();
        audio->clear();
        int merges = 0;
        for (size_t i = 0; i < kWalks[w].size(); ++i) {
            SCOPED_TRACE("move " + std::to_string(i));
            const Move& m = kWalks[w][i];
            link(m.chain);
            ++merges;
            frames(70);
            EXPECT_EQ(teach->teachStep, m.stepAfter);
            if (m.stepAfter < 4) {
                EXPECT_EQ(teach->mapStartX, LayerGTeach::stepOriginX(m.stepAfter));
                for (int s = 0; s < 5; ++s)
                    EXPECT_EQ(teach->stepNodes[s]->isVisible(), s == m.stepAfter) << s;
            }
            if (!m.gridAfter.empty()) {
                EXPECT_EQ(teachValues(), m.gridAfter);
            }
            if (m.stepAfter >= 1) {
                EXPECT_FALSE(teach->touchHand->isVisible());
            }
        }
        EXPECT_EQ(effects("soundapp/tool_create.mp3"), merges);
        EXPECT_EQ(effects("sound/achieveOneAch.mp3"), 0);
        // The closing animation runs, then the dialog goes by itself.
        ASSERT_EQ(teach->getParent(), board);
        EXPECT_TRUE(teach->endStarted);
        EXPECT_TRUE(teach->stepNodes[4]->isVisible());
        frames(200);
        EXPECT_EQ(teach->getParent(), nullptr);
        // Nothing of the tutorial reached the board or the player's data.
        EXPECT_EQ(values(), boardBefore);
        EXPECT_EQ(uiData::curScore, 0);
        EXPECT_EQ(bhost->tracked("Connect_Num"), 0);
        EXPECT_EQ(uiData::undoNum[0], 0);
        EXPECT_EQ(invariants(), "");
        teach = nullptr;
    }
}

// Each grid's tiles report to the grid that made them: a tile emptied in the
// tutorial over a board reaches the tutorial (which ignores it), never the board.
TEST_F(TeachTest, TilesBelongToTheirOwnGrid) {
    ASSERT_TRUE(openTutorial());
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(teach->getCell(r, c)->getOwner(), static_cast<TileOwner*>(teach.get()))
                << r << "," << c;
            EXPECT_EQ(board->getCell(r, c)->getOwner(), static_cast<TileOwner*>(board)) << r << "," << c;
        }
    int word = uiData::curWordGetCount;
    ObjNum* t = teach->getCell(2, 2);
    t->setAddID('A' - 63);
    t->setCollectToBlank();
    frames(2);
    EXPECT_EQ(uiData::curWordGetCount, word + 1);  // counted, as a letter always is
    for (const auto& k : board->getChildren()) EXPECT_STRNE(k->className(), "LayerGWordQuest");
}

TEST_F(TeachTest, BlankCellsAndTapsStartNoMerge) {
    ASSERT_TRUE(openTutorial());
    teach->TeachChangeNextID();
    frames(30);
    link({{2, 1}, {2, 2}});
    frames(30);
    ASSERT_EQ(teachValues()[2][1], 0);
    // A tap on the emptied cell starts no chain; a tap on a tile merges nothing.
    down(cell(2, 1));
    EXPECT_FALSE(teach->inLinking);
    up(cell(2, 1));
    down(cell(2, 2));
    EXPECT_TRUE(teach->inLinking);
    EXPECT_TRUE(teach->touchNum->isVisible());
    up(cell(2, 2));
    EXPECT_FALSE(teach->touchNum->isVisible());
    frames(30);
    EXPECT_EQ(teachValues()[2][2], 2);
    EXPECT_EQ(teach->teachStep, 1);
    EXPECT_EQ(teach->stepMerges, 1);
}

TEST_F(TeachTest, SkipClosesAtEveryStepAlsoDuringTheDropIn) {
    struct Case {
        int step, framesBefore;
    } cases[] = {{0, 2}, {0, 40}, {1, 2}, {1, 40}, {2, 40}, {3, 2}, {3, 40}};
    open(0);
    Grid boardBefore = values();
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step) + " after " + std::to_string(c.framesBefore));
        teach = LayerGTeach::create();
        ASSERT_TRUE(LayerBase::showDialog(board, teach));
        for (int s = 0; s < c.step; ++s) teach->TeachChangeNextID();
        frames(c.framesBefore);
        EXPECT_EQ(teach->teachStep, c.step);
        EXPECT_EQ(teach->checkIsInDowning(), c.framesBefore < 18);
        audio->clear();
        tapSkip();
        EXPECT_EQ(effects("sound/click.mp3"), 1);
        EXPECT_EQ(teach->getParent(), nullptr);
        frames(5);
        teach = nullptr;
    }
    EXPECT_EQ(values(), boardBefore);
    EXPECT_EQ(invariants(), "");
}

TEST_F(TeachTest, BoardBelowGetsNoTouchEvenWhileTheTutorialIsBusy) {
    open(0);
    teach = LayerGTeach::create();
    ASSERT_TRUE(LayerBase::showDialog(board, teach));
    frames(2);
    ASSERT_TRUE(teach->checkIsInDowning());
    // Board cells, also ones where the tutorial has only walls.
    for (auto [r, c] : Cells{{0, 0}, {2, 2}, {4, 4}}) {
        down(at(r, c));
        EXPECT_FALSE(board->inLinking) << r << "," << c;
        up(at(r, c));
    }
    frames(30);
    teach->isGameOver = true;
    down(at(2, 2));
    EXPECT_FALSE(board->inLinking);
    EXPECT_FALSE(teach->inLinking);
    up(at(2, 2));
}

// The goal check on its own, also for counts of earlier merges a walk cannot reach.
TEST_F(TeachTest, MergeAgainstTheStepGoal) {
    enum Outcome { IGNORED, PASSED, DEALT_AGAIN };
    struct Case {
        int step, mergesBefore, numId;
        Outcome outcome;
    } cases[] = {
        {0, 0, 1, IGNORED},     {0, 0, 2, PASSED},      {1, 0, 2, IGNORED}, {1, 2, 3, PASSED},
        {2, 0, 3, DEALT_AGAIN}, {2, 1, 4, DEALT_AGAIN}, {2, 0, 4, PASSED},  {3, 0, 2, DEALT_AGAIN},
        {3, 1, 3, DEALT_AGAIN}, {3, 0, 3, PASSED},
    };
    open(0);
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step) + " merges " + std::to_string(c.mergesBefore) + " id " +
                     std::to_string(c.numId));
        teach = LayerGTeach::create();
        ASSERT_TRUE(LayerBase::showDialog(board, teach));
        for (int s = 0; s < c.step; ++s) teach->TeachChangeNextID();
        frames(30);
        teach->stepMerges = c.mergesBefore;
        teach->TeachCreateNewToolLogic(c.numId);
        EXPECT_EQ(teach->stepMerges, c.outcome == DEALT_AGAIN ? 0 : c.mergesBefore + 1);
        if (c.outcome == DEALT_AGAIN) {
            EXPECT_EQ(teachValues(), gridOf(LayerGTeach::teachMap(c.step)));
        }
        frames(40);
        EXPECT_EQ(teach->teachStep, c.outcome == PASSED ? c.step + 1 : c.step);
        if (c.step == 0) {
            EXPECT_EQ(teach->touchHand->isVisible(), c.outcome != PASSED);
        }
        teach->removeFromParentAndCleanup(true);
        teach = nullptr;
    }
}

}  // namespace
}  // namespace boardtest

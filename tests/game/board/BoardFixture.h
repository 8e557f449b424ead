// Shared set-up for the board tests: a running board screen of a chosen mode,
// a host that records every call with its arguments, grids set cell by cell,
// touches through the engine's dispatcher and frames of 1/60 s.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "game/ads/ADsControl.h"
#include "game/board/LayerPairlink.h"
#include "game/board/ObjLine.h"
#include "game/data/uiData.h"
#include "game/host/HostService.h"
#include "game/ui/ObjNum.h"
#include "tests/game/app/GameFixture.h"

namespace boardtest {

// Ad and analytics calls land in `calls` by name, in the order the game makes them, so one list
// can show what came before what. The reward id and the event's name and value go into lists of
// their own. Nothing is shown or sent, and the network check always answers no.
class BoardHost : public HostService {
public:
    void showBannerAd(int) override { calls.push_back("showBannerAd"); }
    void closeBannerAd() override { calls.push_back("closeBannerAd"); }
    // The comma operator records the question first and then answers false, so the game finds no
    // full-screen ad to show.
    bool hasFullAd(int) override { return calls.push_back("hasFullAd"), false; }
    void showFullAd(int) override { calls.push_back("showFullAd"); }
    // The answer is read at the moment of the call, so a test can switch `videoReady` between two
    // taps.
    bool hasRewardAd() override { return calls.push_back("hasRewardAd"), videoReady; }
    // Keeps the id only; no reward comes back from here.
    void showRewardAd(int id) override {
        calls.push_back("showRewardAd");
        rewardsShown.push_back(id);
    }
    void trackEvent(const std::string& name, const std::string& value) override {
        calls.push_back("trackEvent");
        events.emplace_back(name, value);
    }
    bool checkWifiAndGPRS() override { return false; }
    void openMarket(const std::string&) override {}
    void rateUs(const std::string&) override {}

    int count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }
    // An empty `value` matches any value: with ("a","1") and ("a","2") recorded, tracked("a") is 2
    // and tracked("a","1") is 1.
    int tracked(const std::string& name, const std::string& value = "") const {
        int n = 0;
        for (const auto& e : events) n += e.first == name && (value.empty() || e.second == value);
        return n;
    }

    bool videoReady = false;
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, std::string>> events;
    std::vector<int> rewardsShown;
};

using Grid = std::vector<std::vector<int>>;

// Tests call open() first: the grid, touch, button and invariant helpers all go through `board`,
// which is null until then.
class BoardTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        auto h = std::make_unique<BoardHost>();
        // The raw pointer is taken before the move, which leaves `h` empty; ownership goes to
        // setCurrentHost.
        bhost = h.get();
        setCurrentHost(std::move(h));
        // A fixed seed, set after the base set-up, so the draws a test sees start from the same
        // point on every run.
        eng::Random::shared().seed(20240601);
    }

    // Saved cells (a kept board, an undo snapshot) holding the values `v`, no add-ons.
    static void setGridInto(int (&cells)[5][5][3], const Grid& v) {
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) {
                cells[r][c][0] = v[r][c];
                // The third number of each cell is not written and keeps whatever the caller had
                // there.
                cells[r][c][1] = 0;
            }
    }
    // Saved cells hold `want`'s values and add-ons.
    static void expectCells(const int (&got)[5][5][3], const int (&want)[5][5][3]) {
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                for (int k = 0; k < 2; ++k)
                    EXPECT_EQ(got[r][c][k], want[r][c][k]) << r << "," << c << "," << k;
    }

    void TearDown() override {
        // Whatever a test did on the board, its tiles still show the rules' grid.
        if (LayerPairlink* b = LayerPairlink::getRunningBoard()) {
            // Runs before the base class tears down, while the board can still be asked; a test
            // that opened no board skips it.
            EXPECT_TRUE(b->tilesMatchRules()) << "the tiles and the board's rules disagree";
        }
        GameFixture::TearDown();
    }

    // Opens the board screen of `mode`, lets the drop-in finish and closes the
    // opening dialog (tutorial or continue prompt) unless asked to keep it.
    LayerPairlink* open(int mode, bool keepDialogs = false) {
        // createScene() takes no mode, so the choice has to be in uiData beforehand. invariants()
        // reads the same field later to decide where walls belong.
        uiData::curModeID = mode;
        scene = LayerPairlink::createScene();
        eng::Director::getInstance()->runWithScene(scene.get());
        frames(1);
        board = LayerPairlink::getRunningBoard();
        EXPECT_NE(board, nullptr);
        if (!keepDialogs) closeDialogs();
        frames(30);
        return board;
    }

    void closeDialogs() {
        // Works on a copy because removing a child changes the list being walked; the references
        // also keep each node alive until the loop ends.
        std::vector<eng::RefPtr<eng::Node>> kids(board->getChildren().begin(), board->getChildren().end());
        for (auto& k : kids)
            if (k->getLocalZOrder() >= 999 && dynamic_cast<LayerBase*>(k.get()) &&
                k.get() != board->skillTouchLayer.get())
                k->removeFromParentAndCleanup(true);
    }

    // Class names of the dialogs on the board, bottom first.
    std::vector<std::string> dialogs() const {
        std::vector<std::string> out;
        // Unlike closeDialogs(), this does not leave out the skill touch layer, so an open tool
        // can appear in the list.
        for (const auto& k : board->getChildren())
            if (k->getLocalZOrder() >= 999 && dynamic_cast<LayerBase*>(k.get()))
                out.push_back(k->className());
        return out;
    }
    int dialogCount(const std::string& name) const {
        int n = 0;
        for (const auto& d : dialogs()) n += d == name;
        return n;
    }

    // Sets every cell; an empty add-on grid means none. Hints are rebuilt.
    void setGrid(const Grid& v, const Grid& a = {}) {
        // Both grids are indexed without a size check, so `v`, and `a` when given, need five rows
        // of five.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) board->setCellForTest(r, c, v[r][c], a.empty() ? 0 : a[r][c]);
        board->rebuildHintsForTest();
    }
    Grid values() const {
        // Wall cells come through as -1. Every cell must hold a tile, since the pointer is
        // followed without a check.
        Grid g(5, std::vector<int>(5));
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) g[r][c] = board->getCell(r, c)->numId;
        return g;
    }
    Grid addons() const {
        Grid g(5, std::vector<int>(5));
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) g[r][c] = board->getCell(r, c)->addId;
        return g;
    }

    // Cell centres are in the board's own space, while touches are dispatched in world space.
    eng::Vec2 at(int r, int c) const { return board->convertToWorldSpace(board->cellCenter(r, c)); }
    void touch(eng::TouchPhase phase, const eng::Vec2& p, int id = 0) {
        eng::Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, id, p);
    }
    void down(const eng::Vec2& p, int id = 0) { touch(eng::TouchPhase::BEGAN, p, id); }
    void move(const eng::Vec2& p, int id = 0) { touch(eng::TouchPhase::MOVED, p, id); }
    void up(const eng::Vec2& p, int id = 0) { touch(eng::TouchPhase::ENDED, p, id); }
    // Down on the first cell, a move (and a frame) onto each further cell, up on the last.
    void drag(const std::vector<std::pair<int, int>>& cells, bool release = true) {
        // `cells` needs at least one entry; a single one gives a plain tap. With `release` false
        // the finger stays down, so the chain can be examined before the test calls up() itself.
        down(at(cells[0].first, cells[0].second));
        for (size_t i = 1; i < cells.size(); ++i) {
            move(at(cells[i].first, cells[i].second));
            frames(1);
        }
        if (release) up(at(cells.back().first, cells.back().second));
    }
    // Lets falls, drop-ins, merge groups and coin flights run out.
    void settle() { frames(90); }

    // Taps HUD button i (press and release through its own callback).
    void press(int i) {
        eng::ui::Button* b = board->getButton(i);
        ASSERT_NE(b, nullptr) << "Button_" << i;
        // Calls the callback directly, with no touch dispatched, so a layer lying over the button
        // cannot take the tap.
        board->menuItemsCallback(b, LayerBase::TouchEventType::BEGAN);
        board->menuItemsCallback(b, LayerBase::TouchEventType::ENDED);
    }

    // Everything that must hold between frames, as text ("" when all is well).
    std::string invariants() const {
        std::string bad;
        // Failures are collected rather than stopping at the first, so one comparison with ""
        // reports every broken rule.
        auto fail = [&bad](const std::string& s) { bad += s + "; "; };
        int mode = uiData::curModeID;
        std::set<ObjNum*> seen;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) {
                ObjNum* t = board->getCell(r, c);
                std::string cell = "(" + std::to_string(r) + "," + std::to_string(c) + ")";
                if (!t) {
                    fail("no tile at " + cell);
                    continue;
                }
                // `seen` is also used further down to check that chain tiles are still in the
                // grid.
                if (!seen.insert(t).second) fail("tile twice in the grid at " + cell);
                if (t->getParent() != board->tileLayer()) fail("grid tile off the board at " + cell);
                if (t->mapRow != r || t->mapCol != c) fail("tile at " + cell + " records another cell");
                bool wall = LayerPairlink::isWallCell(mode, r, c);
                // Checked both ways: a wall cell holding 3 fails, and so does an ordinary cell
                // holding -1.
                if (wall != (t->numId == -1)) fail("wall mismatch at " + cell);
                if (t->numId < -1 || t->numId > 14) fail("value " + std::to_string(t->numId) + " at " + cell);
                if (t->addId < 0 || t->addId > 27) fail("add-on " + std::to_string(t->addId) + " at " + cell);
                bool inChain = false;
                for (ObjNum* x : board->lineNums) inChain |= x == t;
                // Catches a tile left pressed after its chain is gone as well as a chain tile
                // never marked.
                if (t->inPressed != inChain) fail("pressed flag wrong at " + cell);
            }
        const auto& chain = board->lineNums;
        // There is one line object per chain tile, not per link: three tiles go with three lines.
        if (chain.size() != board->lineObjs.size()) fail("chain and lines differ in length");
        if (!board->inLinking && !chain.empty()) fail("chain without a drag");
        if (board->inLinking && chain.empty()) fail("drag without a chain");
        std::set<ObjNum*> uniq(chain.begin(), chain.end());
        if (uniq.size() != chain.size()) fail("tile twice in the chain");
        for (size_t i = 0; i < chain.size(); ++i) {
            if (!seen.count(chain[i])) fail("chain tile not in the grid");
            if (chain[i]->numId != chain[0]->numId) fail("chain of mixed values");
            if (i > 0) {
                int dr = std::abs(chain[i]->mapRow - chain[i - 1]->mapRow);
                int dc = std::abs(chain[i]->mapCol - chain[i - 1]->mapCol);
                // The row and column distances must add up to 1: (2,1) to (2,2) passes, the
                // diagonal (2,1) to (3,2) gives 2 and fails, and staying on a cell gives 0 and
                // fails.
                if (dr + dc != 1) fail("chain steps are not edge neighbours");
            }
        }
        // Counts the lines actually attached to the board, so one dropped from `lineObjs` but
        // still drawn is noticed.
        size_t lines = 0;
        for (const auto& k : board->getChildren()) lines += dynamic_cast<ObjLine*>(k.get()) != nullptr;
        if (lines != board->lineObjs.size()) fail("link lines left on the board");
        if (board->touchNum && board->touchNum->isVisible() != board->inLinking)
            fail("preview shown out of a drag");
        return bad;
    }

    eng::RefPtr<eng::Scene> scene;
    // Plain pointer to the board found by the latest open(); `scene` holds the reference.
    LayerPairlink* board = nullptr;
    BoardHost* bhost = nullptr;
};

}  // namespace boardtest

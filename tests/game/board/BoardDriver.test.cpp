// The board through the real executable under the automation driver: a known
// seed, chains dragged by cell centres, a whole timed game, every tool by video
// and undo, all seen through "dump board", "dump data" and "dump events".
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "game/data/uiData.h"
#include "game/data/uiRms.h"
#include "tests/support/DriverProcess.h"

namespace {

class Driver {
public:
    Driver(const std::string& dataDir, int mode, int seed) : proc_(args(dataDir, mode, seed)) {}
    bool started() const { return proc_.started(); }
    // The raw text of the last reply.
    std::string last;

    // One command, its parsed reply; a failed reply fails the test.
    rapidjson::Document ask(const std::string& cmd, bool mustSucceed = true) {
        // An empty reply is taken as a lost process or pipe.
        std::string reply = proc_.ask(cmd);
        rapidjson::Document d;
        if (reply.empty()) {
            ADD_FAILURE() << "could not send " << cmd;
            d.Parse("{\"ok\":false}");
            return d;
        }
        // Kept before parsing, since treeHas() searches this text instead of the parsed document.
        last = reply;
        d.Parse(reply.c_str());
        // Malformed replies fail the test even when mustSucceed is false; that flag only allows a
        // well-formed refusal.
        if (d.HasParseError() || !d.IsObject() || !d.HasMember("ok")) {
            ADD_FAILURE() << cmd << " -> " << reply;
            d.Parse("{\"ok\":false}");
        } else if (mustSucceed && !d["ok"].GetBool()) {
            ADD_FAILURE() << cmd << " -> " << reply;
        }
        return d;
    }

private:
    static std::vector<std::string> args(const std::string& dataDir, int mode, int seed) {
        std::vector<std::string> a = {"--driver",           "-",     "--data-dir",         dataDir, "--seed",
                                      std::to_string(seed), "--now", "2024-05-01T12:00:00"};
        // A negative mode starts on the main menu.
        if (mode >= 0) a.insert(a.end(), {"--mode", std::to_string(mode)});
        return a;
    }
    testsupport::DriverProcess proc_;
};

// A snapshot of one board dump. It doesn't follow the game, so it must be read again after a
// command that may change the board. The default state, left by a failed dump, is all zeros and
// offers no pair to findPair().
struct Board {
    int v[5][5] = {}, a[5][5] = {};
    int startX = 0, startY = 0, bestId = 0, leftMoves = 0;
    bool over = false, tool = false;
    double leftTime = 0;
    std::string point(int r, int c) const {
        // Cells are 144 apart and rows run downwards while y grows upwards: row 2, column 1 is at
        // startX + 144, startY - 288.
        return std::to_string(startX + 144 * c) + " " + std::to_string(startY - 144 * r);
    }
    std::vector<int> sortedValues() const {
        // Treats the 5 by 5 array as one run of 25 values; sorting then drops the positions and
        // keeps how often a value occurs.
        std::vector<int> out(&v[0][0], &v[0][0] + 25);
        std::sort(out.begin(), out.end());
        return out;
    }
    bool sameValues(const Board& o) const { return std::equal(&v[0][0], &v[0][0] + 25, &o.v[0][0]); }
};

Board readBoard(Driver& d) {
    rapidjson::Document r = d.ask("dump board");
    Board b;
    if (!r["ok"].GetBool()) return b;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            b.v[i][j] = r["values"][i][j].GetInt();
            b.a[i][j] = r["addons"][i][j].GetInt();
        }
    b.startX = r["mapStartX"].GetInt();
    b.startY = r["mapStartY"].GetInt();
    b.bestId = r["gameBestNumId"].GetInt();
    b.leftMoves = r["leftMoves"].GetInt();
    b.leftTime = r["leftTime"].GetDouble();
    b.over = r["isGameOver"].GetBool();
    b.tool = r["inToolUse"].GetBool();
    return b;
}

// Two edge-adjacent equal tiles, preferring a coin and then the highest value
// (or the lowest, which keeps a board alive longer); false when none.
bool findPair(const Board& b, int* r1, int* c1, int* r2, int* c2, bool lowest = false) {
    int bestScore = -1;
    // Looking just right and down meets each adjacent pair once. The outputs are written only when
    // a pair is found, so callers must test the result before using them.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            for (auto [dr, dc] : {std::pair{0, 1}, {1, 0}}) {
                int r2_ = r + dr, c2_ = c + dc;
                if (r2_ > 4 || c2_ > 4 || b.v[r][c] < 1 || b.v[r][c] != b.v[r2_][c2_]) continue;
                // The coin bonus of 100 outweighs the tile value: a coin pair of 1s scores 101
                // against 12 for a plain pair of 12s. With lowest set, 1s score 49 and 3s score
                // 47.
                int score =
                    (lowest ? 50 - b.v[r][c] : b.v[r][c]) + 100 * (b.a[r][c] == 1 || b.a[r2_][c2_] == 1);
                // The strict comparison keeps the first of several equal pairs in row order, so
                // the same board gives the same move.
                if (score > bestScore) {
                    bestScore = score;
                    *r1 = r, *c1 = c, *r2 = r2_, *c2 = c2_;
                }
            }
    return bestScore >= 0;
}

// Works for plain integers directly under uiData; array entries need a dump of their own, as the
// tests below do.
int dataInt(Driver& d, const char* key) {
    rapidjson::Document r = d.ask("dump data");
    return r["uiData"][key].GetInt();
}

// Events since the last drain, as one text for searching.
std::string events(Driver& d) {
    // Reading also empties the event list, so a call whose result is ignored serves to discard
    // earlier events.
    rapidjson::Document r = d.ask("dump events");
    std::string out;
    for (const auto& e : r["events"].GetArray()) {
        std::string line = e["kind"].GetString();
        if (e.HasMember("file")) line += std::string(" ") + e["file"].GetString();
        if (e.HasMember("call")) line += std::string(" ") + e["call"].GetString();
        if (e.HasMember("args"))
            for (const auto& a : e["args"].GetArray()) line += std::string(" ") + a.GetString();
        out += line + "\n";
    }
    return out;
}

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

bool treeHas(Driver& d, const std::string& cls) {
    d.ask("dump tree");
    // Searches the raw reply, so the layer is found at any depth. The closing quote keeps a longer
    // class name with the same beginning from matching.
    return has(d.last, "\"class\":\"" + cls + "\"");
}

// Task, word-quest and rate dialogs open by themselves during play; their button 0 closes them.
void closeDialogIfAny(Driver& d) {
    for (const char* cls : {"LayerGTask", "LayerGWordQuest", "LayerRate"})
        if (treeHas(d, cls)) {
            d.ask("frames 70");  // dropped in
            // Other layers use the name Button_0 as well, so the tap is sent only after one of the
            // listed dialogs was seen.
            d.ask("tap-node Button_0");
            d.ask("frames 2");
        }
}

// `n` merges of the lowest pair, each played out and its dialogs closed; false when no pair is left.
bool mergeLowestPairs(Driver& d, int n) {
    for (int move = 0; move < n; ++move) {
        Board b = readBoard(d);
        int r1, c1, r2, c2;
        if (!findPair(b, &r1, &c1, &r2, &c2, true)) return false;
        d.ask("drag " + b.point(r1, c1) + " " + b.point(r2, c2));
        d.ask("frames 90");
        closeDialogIfAny(d);
    }
    return true;
}

// A restarted game shows the kept board, its moves, score and coins.
void expectResumed(Driver& d, const Board& kept, int score, int coins) {
    Board b = readBoard(d);
    EXPECT_TRUE(b.sameValues(kept));
    EXPECT_TRUE(std::equal(&b.a[0][0], &b.a[0][0] + 25, &kept.a[0][0]));
    EXPECT_EQ(b.leftMoves, kept.leftMoves);
    EXPECT_EQ(dataInt(d, "curScore"), score);
    EXPECT_EQ(dataInt(d, "curCoin"), coins);
}

class BoardDriver : public ::testing::Test {
protected:
    // Gives each test its own data directory, so a save left by one can't be resumed by the next.
    void SetUp() override {
        char tmpl[] = "/tmp/pairlink-board-driver-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::string rm = "rm -rf '" + dir + "'";
        EXPECT_EQ(system(rm.c_str()), 0);
    }
    std::string dir;
};

TEST_F(BoardDriver, DumpBoardNeedsARunningBoard) {
    Driver d(dir, -1, 1);
    ASSERT_TRUE(d.started());
    d.ask("frames 200");
    // The refusal is the expected result, so ask() is told not to count it as a failure.
    rapidjson::Document r = d.ask("dump board", false);
    EXPECT_FALSE(r["ok"].GetBool());
    EXPECT_TRUE(r.HasMember("error") && r["error"].IsString());
}

TEST_F(BoardDriver, DraggedChainsChangeScoreCoinsTasksBestsSoundsAndAnalytics) {
    Driver d(dir, 0, 5);
    ASSERT_TRUE(d.started());
    d.ask("frames 200");
    d.ask("tap-node Button_0");  // skip the tutorial
    d.ask("frames 30");
    // Discards the events of start-up and tutorial, so the sounds and analytics checked below come
    // from the drag.
    events(d);
    Board b = readBoard(d);
    int r1, c1, r2, c2;
    ASSERT_TRUE(findPair(b, &r1, &c1, &r2, &c2));
    int v = b.v[r1][c1];
    d.ask("drag " + b.point(r1, c1) + " " + b.point(r2, c2));
    d.ask("frames 60");
    std::string ev = events(d);
    EXPECT_TRUE(has(ev, "sound soundapp/line_connect_01.mp3")) << ev;
    EXPECT_TRUE(has(ev, "sound soundapp/line_connect_02.mp3")) << ev;
    EXPECT_TRUE(has(ev, "host trackEvent Connect_Num")) << ev;  // every first merge beats the best of 1
    // The sound depends on the merged value: two 3s make a 4 and play tool_create, two 4s make a 5
    // and play achieveOneAch.
    EXPECT_TRUE(has(ev, v + 1 < 5 ? "soundapp/tool_create.mp3" : "sound/achieveOneAch.mp3")) << ev;
    Board after = readBoard(d);
    EXPECT_EQ(after.bestId, v + 1);
    // A tile of value v counts as 2 to the power v, so two of them score 2 << v: a pair of 1s
    // gives 4, a pair of 2s gives 8.
    EXPECT_EQ(dataInt(d, "curScore"), 2 << v);
    EXPECT_EQ(dataInt(d, "highScore"), 2 << v);
    EXPECT_EQ(dataInt(d, "bestNumID"), v + 1);
    rapidjson::Document data = d.ask("dump data");
    EXPECT_EQ(data["uiData"]["modesBest"][0].GetInt(), v + 1);
    EXPECT_EQ(data["uiData"]["undoNum"][0].GetInt(), 1);
    // Merges are counted from a result of 3 upwards, at the index one below it: two 2s make a 3,
    // counted at index 2.
    if (v + 1 >= 3) {
        EXPECT_EQ(data["uiData"]["curTaskCount"][v].GetInt(), 1);
    }

    // Play on, coins first, until a coin tile has paid.
    int coins = dataInt(d, "curCoin");
    // The cap of 200 moves bounds the loop. If it runs out, or the board ends first, the coin
    // check after the loop fails.
    for (int move = 0; move < 200 && dataInt(d, "curCoin") == coins; ++move) {
        b = readBoard(d);
        if (b.over || !findPair(b, &r1, &c1, &r2, &c2)) break;
        d.ask("drag " + b.point(r1, c1) + " " + b.point(r2, c2));
        d.ask("frames 60");
        closeDialogIfAny(d);
        d.ask("frames 70");
    }
    EXPECT_EQ(dataInt(d, "curCoin"), coins + 1);
    data = d.ask("dump data");
    EXPECT_GE(data["uiData"]["curTaskCount"][0].GetInt(), 1);
    // The events were last drained after the first drag, so this covers the whole run of moves and
    // not just the last.
    EXPECT_TRUE(has(events(d), "sound soundapp/gettask.ogg"));
}

TEST_F(BoardDriver, TimedGameRunsToItsEnd) {
    Driver d(dir, 6, 11);
    ASSERT_TRUE(d.started());
    d.ask("frames 200");
    Board b = readBoard(d);
    // Still the full 60 after 200 frames, because the clock waits for the first touch.
    EXPECT_DOUBLE_EQ(b.leftTime, 60);
    int moves = 0;
    // The guard stops the test after 400 rounds of 40 frames, should the game fail to end.
    for (int guard = 0; guard < 400 && !b.over; ++guard) {
        int r1, c1, r2, c2;
        // Play for the first half minute, then let the clock run out.
        if (b.leftTime > 30 && findPair(b, &r1, &c1, &r2, &c2, true)) {
            d.ask("drag " + b.point(r1, c1) + " " + b.point(r2, c2));
            ++moves;
        }
        d.ask("frames 40");
        closeDialogIfAny(d);
        b = readBoard(d);
    }
    ASSERT_TRUE(b.over);
    EXPECT_GT(moves, 15);
    EXPECT_DOUBLE_EQ(b.leftTime, 0);
    d.ask("frames 200");
    EXPECT_TRUE(treeHas(d, "LayerGFail"));
    rapidjson::Document data = d.ask("dump data");
    EXPECT_EQ(data["uiData"]["playGameCount"].GetInt(), 1);
    EXPECT_GT(data["uiData"]["curScore"].GetInt(), 0);
    // The fail screen's restart deals a new game on the same screen.
    d.ask("tap-node Button_3");
    d.ask("frames 30");
    b = readBoard(d);
    EXPECT_FALSE(b.over);
    EXPECT_DOUBLE_EQ(b.leftTime, 60);
}

TEST_F(BoardDriver, EachToolThenUndoTwice) {
    // A player with 100 coins: every tool is paid in coins.
    uiData::resetForTests();
    uiData::curCoin = 100;
    std::string oldWritable = eng::FileUtils::getInstance().getWritablePath();
    // The save is written by this test process into the directory that the driver then gets as its
    // data directory. It must be done before the driver starts, or the game would begin without
    // the 100 coins.
    eng::FileUtils::getInstance().setWritablePath(dir);
    ASSERT_TRUE(uiRms::writeRMS());
    eng::FileUtils::getInstance().setWritablePath(oldWritable);
    // The uiData members are static, so the coins are cleared here to keep them out of later tests
    // in this process.
    uiData::resetForTests();

    Driver d(dir, 3, 21);
    ASSERT_TRUE(d.started());
    d.ask("frames 240");
    events(d);

    // Double: a 2 or a 4 qualifies while the game's best is the starting 1.
    Board before = readBoard(d);
    d.ask("tap-node Button_2");
    ASSERT_TRUE(readBoard(d).tool);
    EXPECT_TRUE(treeHas(d, "LayerGSkillTouch"));
    int dr = -1, dc = -1;
    // The test on dr in both loop conditions stops the search at the first fitting tile in row
    // order.
    for (int r = 0; r < 5 && dr < 0; ++r)
        for (int c = 0; c < 5 && dr < 0; ++c)
            if (before.v[r][c] >= 1 && before.v[r][c] <= 2) dr = r, dc = c;
    ASSERT_GE(dr, 0);
    d.ask("tap " + before.point(dr, dc));
    // Read without running frames in between, so the doubling must take effect with the tap
    // itself.
    Board doubled = readBoard(d);
    EXPECT_FALSE(doubled.tool);
    EXPECT_EQ(doubled.v[dr][dc], before.v[dr][dc] + 1);
    {
        // Draining after each tool ties the sound and the analytics name to that tool.
        std::string ev = events(d);
        EXPECT_TRUE(has(ev, "sound soundapp/bt_tools_0.ogg")) << ev;
        EXPECT_TRUE(has(ev, "host trackEvent prop_double")) << ev;
    }

    // Hammer: the cell empties and refills.
    EXPECT_EQ(dataInt(d, "curCoin"), 75);
    d.ask("tap-node Button_3");
    d.ask("tap " + doubled.point(2, 2));
    d.ask("frames 60");
    Board hammered = readBoard(d);
    EXPECT_FALSE(hammered.tool);
    {
        std::string ev = events(d);
        EXPECT_TRUE(has(ev, "sound soundapp/bt_tools_1.ogg")) << ev;
        EXPECT_TRUE(has(ev, "host trackEvent prop_hammer")) << ev;
    }

    // Shuffle: the same tiles in new places.
    d.ask("tap-node Button_4");
    d.ask("frames 40");
    Board shuffled = readBoard(d);
    // Equal sorted values show that no tile was gained or lost, and the next check that at least
    // one place changed.
    EXPECT_EQ(shuffled.sortedValues(), hammered.sortedValues());
    EXPECT_FALSE(shuffled.sameValues(hammered));
    {
        std::string ev = events(d);
        EXPECT_TRUE(has(ev, "sound soundapp/bt_tools_2.mp3")) << ev;
        EXPECT_TRUE(has(ev, "host trackEvent prop_refresh")) << ev;
    }
    rapidjson::Document data = d.ask("dump data");
    EXPECT_EQ(data["uiData"]["curCoin"].GetInt(), 25);
    EXPECT_EQ(data["uiData"]["curTaskCount"][20].GetInt(), 3);
    EXPECT_EQ(data["uiData"]["curTaskCount"][19].GetInt(), 1);
    // Three tools were used but two undos are held, which is why the third undo below changes
    // nothing.
    EXPECT_EQ(data["uiData"]["undoNum"][3].GetInt(), 2);

    // Undo twice: back to before the shuffle, then to before the hammer; a third does nothing.
    d.ask("tap-node Button_6");
    d.ask("frames 30");
    EXPECT_TRUE(readBoard(d).sameValues(hammered));
    d.ask("tap-node Button_6");
    d.ask("frames 30");
    EXPECT_TRUE(readBoard(d).sameValues(doubled));
    d.ask("tap-node Button_6");
    d.ask("frames 30");
    // The doubling stays: its earlier board was no longer held when the hammer and the shuffle had
    // been recorded.
    EXPECT_TRUE(readBoard(d).sameValues(doubled));
    EXPECT_EQ(d.ask("dump data")["uiData"]["undoNum"][3].GetInt(), 0);
    EXPECT_TRUE(has(events(d), "host trackEvent Skill_Undo"));
    EXPECT_FALSE(d.ask("quit")["ok"].IsNull());
}

TEST_F(BoardDriver, ModeOneSeed37DealsABoardWithAMove) {
    Driver d(dir, 1, 37);
    ASSERT_TRUE(d.started());
    d.ask("frames 200");
    Board b = readBoard(d);
    int r1, c1, r2, c2;
    EXPECT_FALSE(b.over);
    EXPECT_TRUE(findPair(b, &r1, &c1, &r2, &c2));
}

TEST_F(BoardDriver, PauseDuringTheEndWaveOfModeThreeDoesNothing) {
    Driver d(dir, 3, 7);
    ASSERT_TRUE(d.started());
    d.ask("frames 200");
    Board b = readBoard(d);
    for (int move = 0; move < 30 && !b.over; ++move) {
        int r1, c1, r2, c2;
        ASSERT_TRUE(findPair(b, &r1, &c1, &r2, &c2, true));
        d.ask("drag " + b.point(r1, c1) + " " + b.point(r2, c2));
        // The snapshot is from before the drag, so leftMoves == 1 marks the final move. Two frames
        // then leave the game inside its end wave, while 40 could run past the moment under test.
        d.ask(b.leftMoves == 1 ? "frames 2" : "frames 40");
        // Skipped after the final move, because closing a dialog would itself run frames and tap
        // Button_0.
        if (b.leftMoves > 1) closeDialogIfAny(d);
        b = readBoard(d);
    }
    ASSERT_TRUE(b.over);
    EXPECT_EQ(b.leftMoves, 0);
    events(d);
    // Twice: a pause dialog's own Button_0 would close it again.
    for (int i = 0; i < 2; ++i) {
        d.ask("tap-node Button_0");
        EXPECT_FALSE(treeHas(d, "LayerGPause"));
    }
    // Gives a delayed pause the chance to show up, and lets the fail screen arrive.
    d.ask("frames 200");
    EXPECT_FALSE(treeHas(d, "LayerGPause"));
    EXPECT_TRUE(treeHas(d, "LayerGFail"));
    rapidjson::Document data = d.ask("dump data");
    EXPECT_FALSE(data["uiData"]["IsSaveMapInfo"][3].GetBool());
    // The count of 1 shows that the taps during the wave did not end the game a second time.
    EXPECT_EQ(data["uiData"]["playGameCount"].GetInt(), 1);
}

TEST_F(BoardDriver, ShuffleAfterTheEndOfModeSixLeavesTheCoins) {
    uiData::resetForTests();
    uiData::curCoin = 100;
    std::string oldWritable = eng::FileUtils::getInstance().getWritablePath();
    eng::FileUtils::getInstance().setWritablePath(dir);
    ASSERT_TRUE(uiRms::writeRMS());
    eng::FileUtils::getInstance().setWritablePath(oldWritable);
    uiData::resetForTests();

    Driver d(dir, 6, 3);
    ASSERT_TRUE(d.started());
    d.ask("frames 200");
    Board b = readBoard(d);
    d.ask("tap " + b.point(2, 2));  // the clock starts with the first touch
    // Long enough for the 60 seconds to run out without a move being made.
    d.ask("frames 3700");
    ASSERT_TRUE(readBoard(d).over);
    events(d);
    Board over = readBoard(d);
    for (int i = 0; i < 3; ++i) d.ask("tap-node Button_4");
    // A working shuffle costs 25, so even one accepted tap would show here as 75.
    EXPECT_EQ(dataInt(d, "curCoin"), 100);
    EXPECT_TRUE(readBoard(d).sameValues(over));
    EXPECT_FALSE(has(events(d), "prop_refresh"));
    d.ask("frames 200");
    // Checked again later, in case a tap was queued and paid for after the end wave.
    EXPECT_EQ(dataInt(d, "curCoin"), 100);
}

}  // namespace

namespace {

// Back from the background, the clock of a timed mode waits for a touch of the board.
TEST_F(BoardDriver, TheClockWaitsForATouchAfterTheBackground) {
    Driver d(dir, 5, 3);
    ASSERT_TRUE(d.started());
    d.ask("frames 200");
    Board b = readBoard(d);
    d.ask("tap " + b.point(2, 2));
    d.ask("frames 60");
    double running = readBoard(d).leftTime;
    EXPECT_LT(running, 120.0);
    d.ask("background");
    d.ask("advance-time 5");
    d.ask("foreground");
    d.ask("frames 120");
    EXPECT_DOUBLE_EQ(readBoard(d).leftTime, running);
    d.ask("tap " + b.point(2, 2));
    d.ask("frames 60");
    EXPECT_LT(readBoard(d).leftTime, running);
}

// A tool whose video pays out while a finger drags opens for the next tap: the
// drag's own release is not taken as its target.
TEST_F(BoardDriver, AToolGrantedDuringADragIgnoresThatDragsRelease) {
    Driver d(dir, 1, 8);
    ASSERT_TRUE(d.started());
    d.ask("frames 200");
    d.ask("host video ready");
    d.ask("tap-node Button_3");  // hammer, 10 coins: a video is asked for
    d.ask("frames 2");
    Board before = readBoard(d);
    d.ask("down " + before.point(2, 2));
    d.ask("frames 1");
    d.ask("move " + before.point(2, 1));
    d.ask("host reward 6 1");
    d.ask("frames 2");
    ASSERT_TRUE(readBoard(d).tool);
    d.ask("up " + before.point(2, 1));
    d.ask("frames 30");
    Board held = readBoard(d);
    EXPECT_TRUE(held.tool);
    EXPECT_TRUE(held.sameValues(before));
    d.ask("tap " + before.point(1, 1));
    d.ask("frames 60");
    Board hit = readBoard(d);
    EXPECT_FALSE(hit.tool);
    EXPECT_FALSE(hit.sameValues(before));
}

// Undo snapshots are saved with the board but not what their steps earned: after a
// kill they are not offered, so merge, background, kill, continue, undo cannot
// give a board back while keeping its score, coins and task progress.
TEST_F(BoardDriver, AfterAKillUndoGivesNoBoardBackWithoutItsEarnings) {
    {
        Driver d(dir, 1, 5);
        ASSERT_TRUE(d.started());
        d.ask("frames 200");
        Board b = readBoard(d);
        int r1, c1, r2, c2;
        ASSERT_TRUE(findPair(b, &r1, &c1, &r2, &c2, false));
        d.ask("drag " + b.point(r1, c1) + " " + b.point(r2, c2));
        d.ask("frames 90");
        closeDialogIfAny(d);
        ASSERT_EQ(dataInt(d, "curScore"), 2 * (2 << (b.v[r1][c1] - 1)));
        d.ask("background");
    }  // SIGKILL
    int lastScore = -1;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("restart " + std::to_string(run));
        Driver d(dir, 1, 50 + run);
        ASSERT_TRUE(d.started());
        d.ask("frames 200");
        ASSERT_TRUE(treeHas(d, "LayerGContinue"));
        d.ask("frames 70");
        d.ask("tap-node Button_1");  // continue
        d.ask("frames 30");
        ASSERT_FALSE(treeHas(d, "LayerGContinue"));
        rapidjson::Document data = d.ask("dump data");
        EXPECT_EQ(data["uiData"]["undoNum"][1].GetInt(), 0);
        int score = dataInt(d, "curScore"), coins = dataInt(d, "curCoin");
        if (lastScore >= 0) {
            EXPECT_EQ(score, lastScore);
        }
        Board before = readBoard(d);
        d.ask("tap-node Button_6");  // undo: nothing to take back
        d.ask("frames 30");
        Board after = readBoard(d);
        EXPECT_TRUE(after.sameValues(before));
        EXPECT_EQ(dataInt(d, "curScore"), score);
        EXPECT_EQ(dataInt(d, "curCoin"), coins);
        // A merge made in this run can be taken back, with its score.
        int r1, c1, r2, c2;
        if (!findPair(after, &r1, &c1, &r2, &c2, false)) break;
        d.ask("drag " + after.point(r1, c1) + " " + after.point(r2, c2));
        d.ask("frames 90");
        closeDialogIfAny(d);
        int merged = dataInt(d, "curScore");
        EXPECT_GT(merged, score);
        d.ask("tap-node Button_6");
        d.ask("frames 30");
        EXPECT_EQ(dataInt(d, "curScore"), score);
        EXPECT_TRUE(readBoard(d).sameValues(before));
        // Merged again and left for the background, then killed.
        d.ask("drag " + after.point(r1, c1) + " " + after.point(r2, c2));
        d.ask("frames 90");
        closeDialogIfAny(d);
        lastScore = dataInt(d, "curScore");
        EXPECT_EQ(lastScore, merged);
        d.ask("background");
    }
}

// A phone kills a backgrounded app without warning: the game in progress comes
// back as it was, score, moves and coins included, and no coin is paid twice.
TEST_F(BoardDriver, KilledInTheBackgroundResumesTheSameBoard) {
    Board kept;
    int score = 0, coins = 0;
    {
        Driver d(dir, 3, 11);
        ASSERT_TRUE(d.started());
        d.ask("frames 200");
        ASSERT_TRUE(mergeLowestPairs(d, 3));
        kept = readBoard(d);
        ASSERT_FALSE(kept.over);
        score = dataInt(d, "curScore");
        coins = dataInt(d, "curCoin");
        ASSERT_GT(score, 0);
        d.ask("background");
    }  // SIGKILL
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("restart " + std::to_string(run));
        Driver d(dir, 3, 99);
        ASSERT_TRUE(d.started());
        d.ask("frames 200");
        EXPECT_TRUE(treeHas(d, "LayerGContinue"));
        expectResumed(d, kept, score, coins);
        EXPECT_LT(kept.leftMoves, 30);
        d.ask("background");
    }
}

// A dialog's own save in the middle of a game (the coin video's reward) writes the
// board as it stands: killed then, without a background, the game comes back as that
// save left it, not as the older board the background kept, with the coins, score and
// progress earned since already counted.
TEST_F(BoardDriver, KilledAfterADialogsSaveResumesTheBoardThatSaveWrote) {
    Board kept;
    int score = 0, coins = 0;
    {
        Driver d(dir, 3, 11);
        ASSERT_TRUE(d.started());
        d.ask("frames 200");
        d.ask("background");  // the board is kept for resuming from here on
        d.ask("foreground");
        ASSERT_TRUE(mergeLowestPairs(d, 3));
        d.ask("host video ready");
        d.ask("tap-node Button_1");  // the coin video
        d.ask("frames 70");
        d.ask("tap-node Button_Buy");
        d.ask("host reward 1 1");
        d.ask("frames 30");
        ASSERT_FALSE(treeHas(d, "LayerSms"));
        kept = readBoard(d);
        ASSERT_FALSE(kept.over);
        score = dataInt(d, "curScore");
        coins = dataInt(d, "curCoin");
        ASSERT_GT(score, 0);
        ASSERT_GE(coins, 35);
    }  // SIGKILL
    Driver d(dir, 3, 99);
    ASSERT_TRUE(d.started());
    d.ask("frames 200");
    EXPECT_TRUE(treeHas(d, "LayerGContinue"));
    expectResumed(d, kept, score, coins);
}

}  // namespace

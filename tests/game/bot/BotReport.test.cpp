/*
 * Checks how finished bot games become reports. BotGameResult records go through summarize, which
 * picks out one mode and yields a BotModeStats; the table, the JSON and the chart are then built
 * from a list of those. A second path turns a single result into a text line and back. The
 * expected numbers are small enough to work out by hand from the scores and tile ids given here.
 */
#include "game/bot/BotReport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace {

// Seconds follow from moves, so the default 10 moves give 5 seconds. The constant 3 coins make the
// coin mean 3 whatever the number of games.
BotGameResult game(int mode, int score, int best, int moves = 10) {
    BotGameResult g;
    g.mode = mode;
    g.score = score;
    g.bestNumId = best;
    g.moves = moves;
    g.seconds = moves * 0.5;
    g.coinsEarned = 3;
    return g;
}

TEST(BotReport, MedianNinetiethAndTileSharesOfOneMode) {
    std::vector<BotGameResult> games;
    // Scores 10, 20, …, 100 in mode 2; one stray game of another mode.
    for (int i = 10; i >= 1; --i) games.push_back(game(2, i * 10, i <= 5 ? 6 : 8));
    games.push_back(game(4, 99999, 11));
    // The scores went in from 100 down to 10, so the median and the 90th percentile cannot come
    // from insertion order. With ten games the median is the lower middle score, 50 rather than
    // 55, and the 90th percentile is the ninth smallest, 90. The stray 99999 would show up in the
    // mean at once.
    BotModeStats s = summarize(2, games);
    EXPECT_EQ(s.games, 10);
    EXPECT_DOUBLE_EQ(s.scoreMean, 55);
    EXPECT_EQ(s.scoreMedian, 50);
    EXPECT_EQ(s.scoreP90, 90);
    EXPECT_EQ(s.scoreBest, 100);
    // Slot k is the share of games whose best id is at least 6 + k. Five games ended on id 6 and
    // five on id 8, hence 1.0, 0.5, 0.5 and 0.0.
    EXPECT_DOUBLE_EQ(s.tileShare[0], 1.0);  // 64
    EXPECT_DOUBLE_EQ(s.tileShare[1], 0.5);  // 128
    EXPECT_DOUBLE_EQ(s.tileShare[2], 0.5);  // 256
    EXPECT_DOUBLE_EQ(s.tileShare[3], 0.0);  // 512
    EXPECT_DOUBLE_EQ(s.coinsEarnedMean, 3);

    // With one game both percentiles are that game's score, and id 11 reaches slot 11 - 6 = 5. A
    // mode without games must give a count of 0.
    BotModeStats one = summarize(4, games);
    EXPECT_EQ(one.scoreMedian, 99999);
    EXPECT_EQ(one.scoreP90, 99999);
    EXPECT_DOUBLE_EQ(one.tileShare[5], 1.0);
    EXPECT_EQ(summarize(5, games).games, 0);
}

TEST(BotReport, ResultLinesRoundTripAndDamagedOnesAreRefused) {
    BotGameResult g = game(3, 1234, 7, 30);
    g.tasks = 2;
    g.words = 1;
    g.hintOnly = 4;
    g.won = true;
    BotGameResult back;
    ASSERT_TRUE(botResultFromLine(botResultToLine(g), &back));
    EXPECT_EQ(botResultToLine(back), botResultToLine(g));
    std::string line = botResultToLine(g);
    // In turn: nothing, a line cut in half, one number too many, a wrong leading word, and a
    // letter where a number belongs.
    for (const std::string& bad : {std::string(""), line.substr(0, line.size() / 2), line + " 7",
                                   "gam" + line.substr(4), std::string("game 1 2 x 4 5 6 7 8 9 10 0 0")}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(botResultFromLine(bad, &back));
    }
}

TEST(BotReport, TableJsonAndChartCarryEveryMode) {
    std::vector<BotGameResult> games = {game(0, 500, 7), game(0, 700, 9), game(6, 300, 6)};
    // Mode 3 has no games, so the reports must also cope with empty statistics.
    std::vector<BotModeStats> modes = {summarize(0, games), summarize(6, games), summarize(3, games)};
    BotRunInfo info;
    info.policy = "greedy";
    info.seed = 42;
    info.gamesPerMode = 2;
    std::string table = botTable(info, modes);
    EXPECT_NE(table.find("policy greedy, seed 42"), std::string::npos);
    EXPECT_NE(table.find("60 seconds"), std::string::npos);
    EXPECT_NE(table.find("reached 512"), std::string::npos);

    rapidjson::Document d;
    d.Parse(botJson(info, modes, games).c_str());
    ASSERT_FALSE(d.HasParseError());
    ASSERT_EQ(d["modes"].Size(), 3u);
    EXPECT_EQ(d["modes"][0]["scoreBest"].GetInt(), 700);
    EXPECT_EQ(d["modes"][2]["games"].GetInt(), 0);
    EXPECT_EQ(d["games"].Size(), 3u);
    // The JSON shows the tile's face, not its id: id 9 becomes 2 to the power 9, 512.
    EXPECT_EQ(d["games"][1]["bestTile"].GetInt(), 512);

    Chart ch = botChart(info, modes);
    std::string svg = chartToSvg(ch);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("mode 6"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    // Every shape stays on the canvas.
    for (const Chart::Rect& r : ch.rects) {
        // The 0.01 on the far edges leaves room for rounding in the computed positions.
        EXPECT_GE(r.x, 0);
        EXPECT_LE(r.x + r.w, ch.width + 0.01);
        EXPECT_LE(r.y + r.h, ch.height + 0.01);
    }
}

}  // namespace

// The bot's figures: per mode statistics of finished games, as a text table,
// as JSON, and as a chart (shapes and texts a writer turns into SVG or PNG).
#pragma once
#include <string>
#include <vector>

#include "game/bot/BotPlayer.h"

struct BotModeStats {
    int mode = 0;
    int games = 0, wins = 0, stuck = 0;
    double movesMean = 0, secondsMean = 0;
    double scoreMean = 0;
    int scoreMedian = 0, scoreP90 = 0, scoreBest = 0;
    // Share of games whose best tile reached 64, 128, 256, 512, 1024, 2048.
    static constexpr int kTiles = 6;
    static constexpr int kFirstTileId = 6;
    double tileShare[kTiles] = {};
    double coinsEarnedMean = 0, coinsSpentMean = 0, tasksMean = 0, wordsMean = 0, hintOnlyMean = 0;
    std::vector<int> scores;  // sorted
};

BotModeStats summarize(int mode, const std::vector<BotGameResult>& games);

struct BotRunInfo {
    std::string policy;
    unsigned seed = 0;
    int gamesPerMode = 0;  // asked for
    double wallSeconds = 0;
    int workers = 0;
    bool interrupted = false;
};

// One column per mode; the rows are the figures.
std::string botTable(const BotRunInfo& info, const std::vector<BotModeStats>& modes);
std::string botJson(const BotRunInfo& info, const std::vector<BotModeStats>& modes,
                    const std::vector<BotGameResult>& games);

struct Chart {
    struct Rect {
        double x, y, w, h;
        unsigned rgb;
    };
    struct Line {
        double x1, y1, x2, y2;
        unsigned rgb;
    };
    struct Text {
        double x, y;  // baseline start, or centre / end by `align`
        double size;
        std::string text;
        unsigned rgb;
        int align;  // 0 start, 1 middle, 2 end
        bool bold;
    };
    int width = 0, height = 0;
    std::vector<Rect> rects;
    std::vector<Line> lines;
    std::vector<Text> texts;
};

// Per mode: the score distribution (a histogram) and the best tile reached.
Chart botChart(const BotRunInfo& info, const std::vector<BotModeStats>& modes);
std::string chartToSvg(const Chart& chart);

const char* botModeName(int mode);

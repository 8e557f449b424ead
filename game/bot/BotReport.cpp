/*
 * Turns finished bot games into figures and renders them. summarize folds the games of one mode
 * into a BotModeStats; botTable, botJson and botChart each take a list of those, so the text
 * table, the JSON and the drawing rest on the same numbers. botChart only fills a Chart with
 * rectangles, lines and texts, and chartToSvg writes these out as SVG, which keeps layout apart
 * from output format. No state is kept between calls.
 */
#include "game/bot/BotReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/board/model/BoardMode.h"

namespace {

// The format must hold exactly one conversion, for a double; the result is cut at 63 characters.
std::string fmt(const char* f, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

std::string num(double v) { return fmt("%.2f", v); }

// Entry i labels the tile id kFirstTileId + i counted in summarize, so the order here must follow
// the ids upwards.
const int kTileValues[BotModeStats::kTiles] = {64, 128, 256, 512, 1024, 2048};

// Works in one pass over the input, so the & of an inserted entity is not escaped again. Single
// quotes stay as they are, which is valid in element text.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

std::string hex(unsigned rgb) {
    char buf[8];
    // The mask drops bits above the 24 colour bits, so the text is always seven characters and
    // fits the buffer with its terminator.
    std::snprintf(buf, sizeof buf, "#%06x", rgb & 0xffffff);
    return buf;
}

// A round step for an axis from 0 to `top` with about `ticks` marks.
double niceStep(double top, int ticks) {
    // Zero or less has no logarithm; 1 is a usable step for an empty axis.
    if (top <= 0) return 1;
    // The raw step is rounded up to 1, 2, 2.5, 5 or 10 times a power of ten. For top 9000 and 6
    // ticks, raw is 1500 and mag 1000; 1000 is too small, so the step is 2000.
    double raw = top / ticks;
    double mag = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * mag) return m * mag;
    // Reached only if floating-point rounding leaves raw slightly above 10 * mag.
    return 10 * mag;
}

// Keeps axis labels narrow: 950 stays 950, 1500 becomes 1.5k, 12345 becomes 12k and 2500000
// becomes 2.5M.
std::string shortNumber(double v) {
    if (v >= 1e6) return fmt("%.1fM", v / 1e6);
    if (v >= 1e4) return fmt("%.0fk", v / 1e3);
    if (v >= 1e3) return fmt("%.1fk", v / 1e3);
    return fmt("%.0f", v);
}

}  // namespace

// modeRule is asked only about modes that isBoardMode accepts; other numbers get a neutral name.
const char* botModeName(int mode) { return board::isBoardMode(mode) ? board::modeRule(mode).name : "mode"; }

// Games of other modes in the list are skipped, so the same full list can be passed once per mode.
BotModeStats summarize(int mode, const std::vector<BotGameResult>& games) {
    BotModeStats s;
    s.mode = mode;
    double moves = 0, secs = 0, score = 0, ce = 0, cs = 0, tasks = 0, words = 0, hint = 0;
    int reach[BotModeStats::kTiles] = {};
    for (const BotGameResult& g : games) {
        if (g.mode != mode) continue;
        ++s.games;
        s.wins += g.won;
        s.stuck += g.stuck;
        moves += g.moves;
        secs += g.seconds;
        score += g.score;
        ce += g.coinsEarned;
        cs += g.coinsSpent;
        tasks += g.tasks;
        words += g.words;
        hint += g.hintOnly;
        s.scores.push_back(g.score);
        // Reaching a tile counts for the smaller ones too: a best id of kFirstTileId + 2 raises
        // the first three entries, so the shares never rise from one tile to the next larger one.
        for (int i = 0; i < BotModeStats::kTiles; ++i)
            if (g.bestNumId >= BotModeStats::kFirstTileId + i) ++reach[i];
    }
    // Without games there is nothing to average; going on would divide by zero and read from an
    // empty score list.
    if (s.games == 0) return s;
    double n = s.games;
    s.movesMean = moves / n;
    s.secondsMean = secs / n;
    s.scoreMean = score / n;
    s.coinsEarnedMean = ce / n;
    s.coinsSpentMean = cs / n;
    s.tasksMean = tasks / n;
    s.wordsMean = words / n;
    s.hintOnlyMean = hint / n;
    // The ranks below and back() for the best score depend on ascending order.
    std::sort(s.scores.begin(), s.scores.end());
    // Nearest rank: the smallest score at or above the share asked for.
    auto rank = [&](double q) { return s.scores[static_cast<size_t>(std::ceil(q * n)) - 1]; };
    // With 5 games, 0.5 * 5 = 2.5 rounds up to 3 and picks index 2; the 0.9 rank rounds 4.5 up to
    // 5 and picks index 4. At least one game and a share above 0 keep the index from falling below
    // 0.
    s.scoreMedian = rank(0.5);
    s.scoreP90 = rank(0.9);
    s.scoreBest = s.scores.back();
    for (int i = 0; i < BotModeStats::kTiles; ++i) s.tileShare[i] = reach[i] / n;
    return s;
}

// All cells are turned into text first and laid out afterwards, because the column width depends
// on the longest of them.
std::string botTable(const BotRunInfo& info, const std::vector<BotModeStats>& modes) {
    std::vector<std::pair<std::string, std::vector<std::string>>> rows;
    auto row = [&](const std::string& name, auto value) {
        std::vector<std::string> cells;
        cells.reserve(modes.size());
        // A mode without games shows "-" in every row, so its default zeros are not mistaken for
        // results.
        for (const BotModeStats& m : modes) cells.push_back(m.games ? value(m) : "-");
        rows.push_back({name, cells});
    };
    row("games played", [](const BotModeStats& m) { return std::to_string(m.games); });
    row("moves per game", [](const BotModeStats& m) { return fmt("%.1f", m.movesMean); });
    row("game length (s)", [](const BotModeStats& m) { return fmt("%.1f", m.secondsMean); });
    row("score: mean", [](const BotModeStats& m) { return fmt("%.0f", m.scoreMean); });
    row("score: median", [](const BotModeStats& m) { return std::to_string(m.scoreMedian); });
    row("score: 90th pct", [](const BotModeStats& m) { return std::to_string(m.scoreP90); });
    row("score: best", [](const BotModeStats& m) { return std::to_string(m.scoreBest); });
    for (int i = 0; i < BotModeStats::kTiles; ++i)
        row("reached " + std::to_string(kTileValues[i]),
            [i](const BotModeStats& m) { return fmt("%.1f%%", 100.0 * m.tileShare[i]); });
    row("coins earned", [](const BotModeStats& m) { return fmt("%.2f", m.coinsEarnedMean); });
    row("coins spent", [](const BotModeStats& m) { return fmt("%.2f", m.coinsSpentMean); });
    row("tasks completed", [](const BotModeStats& m) { return fmt("%.2f", m.tasksMean); });
    row("words completed", [](const BotModeStats& m) { return fmt("%.2f", m.wordsMean); });
    row("hint only move", [](const BotModeStats& m) { return fmt("%.2f", m.hintOnlyMean); });
    row("cut off", [](const BotModeStats& m) { return std::to_string(m.stuck); });

    size_t nameW = 0, cellW = 0;
    for (const auto& r : rows) {
        nameW = std::max(nameW, r.first.size());
        for (const auto& c : r.second) cellW = std::max(cellW, c.size());
    }
    // The mode names share the columns with the values and can be wider than them. One width
    // serves all mode columns, and the 2 added next keeps neighbours apart.
    for (const BotModeStats& m : modes) cellW = std::max(cellW, std::string(botModeName(m.mode)).size());
    cellW += 2;
    std::string out;
    char head[160];
    std::snprintf(head, sizeof head, "policy %s, seed %u, %d games per mode%s; per game unless marked\n",
                  info.policy.c_str(), info.seed, info.gamesPerMode,
                  info.interrupted ? " (interrupted: the games finished so far)" : "");
    out += head;
    // Text longer than the width is returned whole, not cut. Names are padded on the right and
    // values on the left, which lines the numbers up at their ends.
    auto pad = [](const std::string& s, size_t w, bool right) {
        std::string sp(w > s.size() ? w - s.size() : 0, ' ');
        return right ? sp + s : s + sp;
    };
    out += pad("mode", nameW, false);
    for (const BotModeStats& m : modes) out += pad(std::to_string(m.mode), cellW, true);
    out += "\n" + pad("", nameW, false);
    for (const BotModeStats& m : modes) out += pad(botModeName(m.mode), cellW, true);
    out += "\n";
    for (const auto& r : rows) {
        out += pad(r.first, nameW, false);
        for (const auto& c : r.second) out += pad(c, cellW, true);
        out += "\n";
    }
    return out;
}

std::string botJson(const BotRunInfo& info, const std::vector<BotModeStats>& modes,
                    const std::vector<BotGameResult>& games) {
    std::string o = "{\"policy\":\"" + info.policy + "\",\"seed\":" + std::to_string(info.seed) +
                    ",\"gamesPerMode\":" + std::to_string(info.gamesPerMode) +
                    ",\"interrupted\":" + (info.interrupted ? "true" : "false") + ",\"modes\":[";
    for (size_t i = 0; i < modes.size(); ++i) {
        const BotModeStats& m = modes[i];
        // The comma goes before every entry but the first, so an empty list still gives a valid
        // [].
        if (i) o += ",";
        o += "{\"mode\":" + std::to_string(m.mode) + ",\"games\":" + std::to_string(m.games) +
             ",\"wins\":" + std::to_string(m.wins) + ",\"cutOff\":" + std::to_string(m.stuck) +
             ",\"movesMean\":" + num(m.movesMean) + ",\"secondsMean\":" + num(m.secondsMean) +
             ",\"scoreMean\":" + num(m.scoreMean) + ",\"scoreMedian\":" + std::to_string(m.scoreMedian) +
             ",\"scoreP90\":" + std::to_string(m.scoreP90) + ",\"scoreBest\":" + std::to_string(m.scoreBest) +
             ",\"tileShare\":{";
        // Tile values serve as string keys and shares stay fractions here, such as "64":0.5000,
        // while the table and the chart show percentages.
        for (int t = 0; t < BotModeStats::kTiles; ++t)
            o += (t ? ",\"" : "\"") + std::to_string(kTileValues[t]) + "\":" + fmt("%.4f", m.tileShare[t]);
        o += "},\"coinsEarnedMean\":" + num(m.coinsEarnedMean) +
             ",\"coinsSpentMean\":" + num(m.coinsSpentMean) + ",\"tasksMean\":" + num(m.tasksMean) +
             ",\"wordsMean\":" + num(m.wordsMean) + ",\"hintOnlyMean\":" + num(m.hintOnlyMean) + "}";
    }
    o += "],\"games\":[";
    for (size_t i = 0; i < games.size(); ++i) {
        const BotGameResult& g = games[i];
        if (i) o += ",";
        // The tile id becomes its face value, 11 giving 2048. Ids outside 1 to 30 give 0, since 1
        // shifted by 31 no longer fits a positive int.
        o += "{\"mode\":" + std::to_string(g.mode) + ",\"moves\":" + std::to_string(g.moves) +
             ",\"seconds\":" + fmt("%.3f", g.seconds) + ",\"score\":" + std::to_string(g.score) +
             ",\"bestTile\":" + std::to_string(g.bestNumId > 0 && g.bestNumId < 31 ? 1 << g.bestNumId : 0) +
             ",\"coinsEarned\":" + std::to_string(g.coinsEarned) +
             ",\"coinsSpent\":" + std::to_string(g.coinsSpent) + ",\"tasks\":" + std::to_string(g.tasks) +
             ",\"words\":" + std::to_string(g.words) + ",\"hintOnly\":" + std::to_string(g.hintOnly) +
             ",\"won\":" + (g.won ? "true" : "false") + ",\"cutOff\":" + (g.stuck ? "true" : "false") + "}";
    }
    return o + "]}\n";
}

// Coordinates start at the top left with y growing downwards. Each mode gets a band of rowH, with
// labels on the left, the score histogram in the middle and the tile bars on the right.
Chart botChart(const BotRunInfo& info, const std::vector<BotModeStats>& modes) {
    Chart ch;
    const double margin = 24, titleH = 64, rowH = 190, histW = 620, gap = 70, tileW = 380;
    const double leftLabel = 150;
    ch.width = static_cast<int>(margin * 2 + leftLabel + histW + gap + tileW);
    // An empty mode list still reserves one band. Three modes give 64 + 570 + 24 + 20 = 678.
    ch.height = static_cast<int>(titleH + rowH * std::max<size_t>(modes.size(), 1) + margin + 20);
    const unsigned ink = 0x2b2d42, soft = 0x8d99ae, grid = 0xe3e6ec, bar = 0x4c6ef5, med = 0xe8590c,
                   tileBar = 0x2f9e44, back = 0xffffff;
    // The background must stay the first rectangle, because later ones are painted over it.
    ch.rects.push_back({0, 0, static_cast<double>(ch.width), static_cast<double>(ch.height), back});
    ch.texts.push_back({margin, 34, 22,
                        "Pairlink bot: " + info.policy + " policy, seed " + std::to_string(info.seed), ink, 0,
                        true});
    ch.texts.push_back({margin, 56, 14,
                        "Left: how the scores spread (games per score band; orange line = median). "
                        "Right: share of games whose best tile reached each value.",
                        soft, 0, false});
    const int kBins = 24;
    for (size_t mi = 0; mi < modes.size(); ++mi) {
        const BotModeStats& m = modes[mi];
        double top = titleH + rowH * static_cast<double>(mi) + 16;
        // The 56 left over is 16 above the plot and 40 below it, where the tick labels and the
        // axis title go.
        double plotH = rowH - 56;
        double x0 = margin + leftLabel;
        double base = top + plotH;
        ch.texts.push_back({margin, top + 24, 18, "mode " + std::to_string(m.mode), ink, 0, true});
        ch.texts.push_back({margin, top + 46, 14, botModeName(m.mode), soft, 0, false});
        ch.texts.push_back({margin, top + 66, 13, std::to_string(m.games) + " games", soft, 0, false});
        // A mode without games keeps its labels but gets no plots.
        if (m.games == 0) continue;
        ch.texts.push_back({margin, top + 84, 13, "median " + shortNumber(m.scoreMedian), med, 0, false});
        // Score histogram over 0 .. the best score.
        double hiScore = std::max(1, m.scoreBest);
        double step = niceStep(hiScore, 6);
        // Rounds the axis end up to a whole step: a best score of 9000 with step 2000 gives 10000.
        double axisTop = std::ceil(hiScore / step) * step;
        std::vector<int> bins(kBins, 0);
        for (int s : m.scores) {
            // On an axis to 10000, a score of 9000 falls into band 21 (0.9 * 24 = 21.6). A score
            // equal to the axis end would give 24, one past the last band, so the index is
            // clamped.
            int b = static_cast<int>(s / axisTop * kBins);
            bins[std::min(std::max(b, 0), kBins - 1)]++;
        }
        int most = *std::max_element(bins.begin(), bins.end());
        double bw = histW / kBins;
        // The extra half step keeps the last tick from being lost to rounding errors that add up
        // in t.
        for (double t = 0; t <= axisTop + step / 2; t += step) {
            double x = x0 + t / axisTop * histW;
            ch.lines.push_back({x, top, x, base, grid});
            ch.texts.push_back({x, base + 18, 12, shortNumber(t), soft, 1, false});
        }
        for (int b = 0; b < kBins; ++b) {
            if (!bins[b]) continue;
            // Heights are relative to the fullest band, which fills the whole plot height; bars
            // can thus be compared within a mode but not between modes. The number for the fullest
            // band is printed above the plot.
            double h = plotH * bins[b] / std::max(most, 1);
            ch.rects.push_back({x0 + b * bw + 1, base - h, bw - 2, h, bar});
        }
        ch.lines.push_back({x0, base, x0 + histW, base, ink});
        // Placed by the exact score on the axis, so the median line can fall anywhere within a
        // bar.
        double mx = x0 + m.scoreMedian / axisTop * histW;
        ch.lines.push_back({mx, top - 4, mx, base, med});
        ch.texts.push_back(
            {x0 + histW, top - 2, 12, "most in one band: " + std::to_string(most), soft, 2, false});
        ch.texts.push_back({x0 + histW / 2, base + 36, 12, "score", soft, 1, false});
        // Best tile reached: one bar per value.
        double tx = x0 + histW + gap;
        double rowStep = plotH / BotModeStats::kTiles;
        for (int i = 0; i < BotModeStats::kTiles; ++i) {
            double y = top + rowStep * i;
            double w = (tileW - 120) * m.tileShare[i];
            ch.texts.push_back(
                {tx + 44, y + rowStep * 0.72, 12, std::to_string(kTileValues[i]), soft, 2, false});
            // The pale track marks 100% and has to be added before the coloured bar that covers
            // part of it. A share of 0.25 fills 65 of its 260 units.
            ch.rects.push_back({tx + 50, y + 2, tileW - 120, rowStep - 4, grid});
            if (w > 0) ch.rects.push_back({tx + 50, y + 2, w, rowStep - 4, tileBar});
            ch.texts.push_back({tx + 50 + (tileW - 120) + 6, y + rowStep * 0.72, 12,
                                fmt("%.1f%%", 100.0 * m.tileShare[i]), ink, 0, false});
        }
        ch.texts.push_back({tx + 50 + (tileW - 120) / 2, base + 18, 12, "best tile reached", soft, 1, false});
    }
    return ch;
}

// SVG paints in document order, so rectangles come first, then lines, then texts, whatever order
// botChart added them in across the lists.
std::string chartToSvg(const Chart& ch) {
    std::string o =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        std::to_string(ch.width) + "\" height=\"" + std::to_string(ch.height) + "\" viewBox=\"0 0 " +
        std::to_string(ch.width) + " " + std::to_string(ch.height) +
        "\" font-family=\"DejaVu Sans, Verdana, sans-serif\">\n";
    char buf[256];
    for (const Chart::Rect& r : ch.rects) {
        // The temporary string from hex lives until the end of this full statement, long enough
        // for snprintf to read its characters.
        std::snprintf(buf, sizeof buf,
                      "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"%s\"/>\n", r.x, r.y,
                      r.w, r.h, hex(r.rgb).c_str());
        o += buf;
    }
    for (const Chart::Line& l : ch.lines) {
        std::snprintf(
            buf, sizeof buf,
            "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" stroke-width=\"1.5\"/>\n",
            l.x1, l.y1, l.x2, l.y2, hex(l.rgb).c_str());
        o += buf;
    }
    // Indexed by a text's align: 0 puts x at its start, 1 at its middle, 2 at its end. Other
    // values are clamped into that range.
    static const char* const kAnchor[] = {"start", "middle", "end"};
    for (const Chart::Text& t : ch.texts) {
        std::snprintf(buf, sizeof buf,
                      "<text x=\"%.1f\" y=\"%.1f\" font-size=\"%.0f\" fill=\"%s\" text-anchor=\"%s\"%s>", t.x,
                      t.y, t.size, hex(t.rgb).c_str(), kAnchor[std::min(std::max(t.align, 0), 2)],
                      t.bold ? " font-weight=\"bold\"" : "");
        // The label is appended outside the fixed buffer, so its length is not limited by it, and
        // is escaped because it may hold markup characters.
        o += buf + xmlEscape(t.text) + "</text>\n";
    }
    return o + "</svg>\n";
}

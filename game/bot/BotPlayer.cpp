/*
 * Plays one game on the live board screen by alternating two phases. settle runs frames and
 * answers dialogs until the board is at rest; then play reads the tiles, lets botchoice pick a
 * chain and sends it to the driver as a drag command. settle reports the end of the game through
 * ended_ and won_, while track picks up coin and task changes by comparing with its last look. The
 * outcome is a BotGameResult, which can be written as one line of text and parsed back.
 */
#include "game/bot/BotPlayer.h"

#include <cstdio>
#include <random>
#include <sstream>
#include <vector>

#include "engine/base/Log.h"
#include "engine/driver/Driver.h"
#include "engine/scene/Director.h"
#include "game/board/LayerPairlink.h"
#include "game/data/uiData.h"
#include "game/ui/ObjNum.h"

namespace {

constexpr int R = LayerPairlink::kRows, C = LayerPairlink::kCols;
// A game that goes on past this many moves is cut off (and counted as stuck).
constexpr int kMoveCap = 4000;
// Frames to wait for the board to come to rest before giving up on the game.
constexpr int kSettleCap = 3600;

using botchoice::Cell;
using Values = botchoice::Values;

// Empty cells become -1, which botchoice::groups skips because it links only values above 0.
void readValues(const LayerPairlink& b, Values& v) {
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c) {
            ObjNum* t = b.getCell(r, c);
            v[r][c] = t ? t->numId : -1;
        }
}

// Good for a single game: ended_ and won_ are set during play and not reset.
class Player {
public:
    Player(eng::Driver& d, BotPolicy p, uint64_t seed) : driver_(d), policy_(p), rng_(seed) {}

    BotGameResult play() {
        BotGameResult res;
        res.mode = uiData::curModeID;
        LayerPairlink* b = waitForBoard();
        if (!b) {
            res.stuck = true;
            return res;
        }
        // Read again because frames may have run in waitForBoard since the first reading.
        res.mode = uiData::curModeID;
        int64_t startMs = driver_.elapsedMillis();
        // Baselines for track, so coins already held and a task already complete at the start are
        // not counted as this game's.
        lastCoin_ = uiData::curCoin;
        taskWasComplete_ = uiData::CheckTaskComplete();
        int failedDrags = 0;
        while (true) {
            if (!settle(res)) {
                // settle also returns false after a normal end; only a false without ended_ means
                // the game was cut off.
                res.stuck = !ended_;
                break;
            }
            // Fetched anew each round, as settle ran frames in which the running board could have
            // changed.
            b = LayerPairlink::getRunningBoard();
            if (!b || b->isGameOver || ended_) break;
            if (res.moves >= kMoveCap) {
                res.stuck = true;
                break;
            }
            Values v;
            readValues(*b, v);
            std::vector<std::vector<Cell>> gs = botchoice::groups(v);
            if (gs.empty()) {
                // The board says there is a move; the bot sees none. Let time pass once.
                driver_.runFrames(1);
                // Shares its counter with drags that change nothing; only a successful move sets
                // it back to 0.
                if (++failedDrags > 5) {
                    eng::log("bot: no move on a board that is not over; game cut off");
                    res.stuck = true;
                    break;
                }
                continue;
            }
            std::vector<Cell> chain = choose(*b, v, gs);
            int scoreBefore = uiData::curScore;
            drag(*b, chain);
            track(res);
            // A move is recognised by its effect on the score, not by the driver's reply, so a
            // drag that was delivered but merged nothing counts as failed.
            if (uiData::curScore != scoreBefore || ended_) {
                ++res.moves;
                if (gs.size() == 1) ++res.hintOnly;
                failedDrags = 0;
            } else if (++failedDrags > 5) {
                eng::log("bot: five chains in a row did nothing; game cut off");
                res.stuck = true;
                break;
            }
        }
        // Taken before the closing frames below, which therefore do not lengthen the game.
        res.seconds = static_cast<double>(driver_.elapsedMillis() - startMs) / 1000.0;
        // Coins in flight land, the end wave plays out.
        for (int i = 0; i < 90; ++i) {
            driver_.runFrames(1);
            track(res);
        }
        res.score = uiData::curScore;
        // If the board screen is already gone, bestNumId keeps its default of 0.
        if (LayerPairlink* end = LayerPairlink::getRunningBoard()) res.bestNumId = end->gameBestNumId;
        res.won = won_;
        return res;
    }

private:
    LayerPairlink* waitForBoard() {
        for (int i = 0; i < 600; ++i) {
            LayerPairlink* b = LayerPairlink::getRunningBoard();
            if (b && b->isRunning()) return b;
            driver_.runFrames(1);
        }
        eng::log("bot: no board screen after 600 frames");
        return nullptr;
    }

    // Returns the last child, in child order, that is a LayerBase at dialog height or above, or
    // null when there is none.
    static eng::Node* topDialog(LayerPairlink& b) {
        eng::Node* top = nullptr;
        for (const auto& child : b.getChildren())
            if (dynamic_cast<LayerBase*>(child.get()) && child->getLocalZOrder() >= LayerBase::kDialogZOrder)
                top = child.get();
        return top;
    }

    static bool atRest(LayerPairlink& b) {
        if (b.inToolUse || b.inLinking || b.checkIsInDowning()) return false;
        for (int r = 0; r < R; ++r)
            for (int c = 0; c < C; ++c) {
                ObjNum* t = b.getCell(r, c);
                if (!t) continue;
                if (t->checkBlank()) return false;
                // Positions are compared exactly, so a tile still a fraction away from its cell
                // centre keeps the board from counting as at rest. Empty cells are no obstacle.
                eng::Vec2 p = t->getPosition(), want = b.cellCenter(r, c);
                if (p.x != want.x || p.y != want.y) return false;
            }
        return true;
    }

    // Runs frames until the board takes a new chain, answering dialogs on the way.
    // False when the game ended or would not come to rest.
    bool settle(BotGameResult& res) {
        int dialogFrames = 0, taps = 0;
        // Passes spent waiting on or tapping dialogs use up the same cap as passes spent waiting
        // for the board.
        for (int i = 0; i < kSettleCap; ++i) {
            LayerPairlink* b = LayerPairlink::getRunningBoard();
            if (!b) return false;
            if (b->isGameOver) {
                ended_ = true;
                return false;
            }
            // Dialogs come before the atRest check, since a board can lie still underneath one and
            // would otherwise be handed a chain.
            if (eng::Node* d = topDialog(*b)) {
                // The static_cast relies on topDialog, which returns only nodes that passed a
                // dynamic_cast to LayerBase.
                std::string name = static_cast<LayerBase*>(d)->className();
                if (name == "LayerWin") {
                    won_ = ended_ = true;
                    return false;
                }
                if (name == "LayerGFail") {
                    ended_ = true;
                    return false;
                }
                // Let the dialog's opening effect finish before pressing its buttons.
                if (++dialogFrames < 45) {
                    driver_.runFrames(1);
                    continue;
                }
                dialogFrames = 0;
                // The limit covers the whole settle call: taps is not reset when one dialog gives
                // way to another.
                if (++taps > 5) {
                    eng::log("bot: the %s dialog would not close; game cut off", name.c_str());
                    return false;
                }
                bool claim = name == "LayerGWordQuest" && uiData::CheckWordComplete();
                std::string reply = driver_.execute(claim ? "tap-node Button_1" : "tap-node Button_0");
                // A word counts only if the tap succeeded and the word is no longer complete
                // afterwards, so a repeated tap on the same dialog cannot count it twice.
                if (claim && reply.find("\"ok\":true") != std::string::npos && !uiData::CheckWordComplete())
                    ++res.words;
                track(res);
                continue;
            }
            dialogFrames = 0;
            if (atRest(*b)) return true;
            driver_.runFrames(1);
            track(res);
        }
        eng::log("bot: the board did not come to rest in %d frames; game cut off", kSettleCap);
        return false;
    }

    std::vector<Cell> choose(LayerPairlink& b, const Values& v, const std::vector<std::vector<Cell>>& gs) {
        // Hint tiles that no longer occupy their recorded cell are left out. The hint may end up
        // empty; botchoice::choose then falls back to the first group, which exists because play
        // has ruled out an empty list.
        std::vector<Cell> hint;
        for (const auto& t : b.hintNums)
            if (t && b.getCell(t->mapRow, t->mapCol) == t.get()) hint.push_back({t->mapRow, t->mapCol});
        return botchoice::choose(policy_, v, hint, gs, rng_);
    }

    // Builds one command with a pair of world coordinates per cell, in chain order: two tiles give
    // "drag x1 y1 x2 y2". A refused command is only logged; play notices it by the unchanged
    // score.
    void drag(LayerPairlink& b, const std::vector<Cell>& chain) {
        std::string cmd = "drag";
        char buf[48];
        for (Cell x : chain) {
            eng::Vec2 p = b.convertToWorldSpace(b.cellCenter(x.r, x.c));
            std::snprintf(buf, sizeof buf, " %.1f %.1f", static_cast<double>(p.x), static_cast<double>(p.y));
            cmd += buf;
        }
        std::string reply = driver_.execute(cmd);
        if (reply.find("\"ok\":true") == std::string::npos)
            eng::log("bot: %s -> %s", cmd.c_str(), reply.c_str());
    }

    // Sees only the net change between two calls: coins going 10, 13, 11 over successive calls add
    // 3 earned and 2 spent. A task is counted at the moment its state turns from incomplete to
    // complete, so one that stays complete over many frames counts once.
    void track(BotGameResult& res) {
        int coin = uiData::curCoin;
        if (coin > lastCoin_) res.coinsEarned += coin - lastCoin_;
        if (coin < lastCoin_) res.coinsSpent += lastCoin_ - coin;
        lastCoin_ = coin;
        bool done = uiData::CheckTaskComplete();
        if (done && !taskWasComplete_) ++res.tasks;
        taskWasComplete_ = done;
    }

    eng::Driver& driver_;
    BotPolicy policy_;
    std::mt19937_64 rng_;
    int lastCoin_ = 0;
    bool taskWasComplete_ = false;
    bool ended_ = false, won_ = false;
};

}  // namespace

// Leaves *out untouched when the name is unknown.
bool parseBotPolicy(const std::string& name, BotPolicy* out) {
    if (name == "hint")
        *out = BotPolicy::HINT;
    else if (name == "greedy")
        *out = BotPolicy::GREEDY;
    else if (name == "random")
        *out = BotPolicy::RANDOM;
    else
        return false;
    return true;
}

const char* botPolicyName(BotPolicy p) {
    switch (p) {
        case BotPolicy::HINT:
            return "hint";
        case BotPolicy::GREEDY:
            return "greedy";
        case BotPolicy::RANDOM:
            return "random";
    }
    return "?";
}

std::string botResultToLine(const BotGameResult& r) {
    char buf[256];
    // The field order must stay the same as in botResultFromLine, which reads by position. Three
    // decimals keep the full millisecond precision of seconds.
    std::snprintf(buf, sizeof buf, "game %d %d %.3f %d %d %d %d %d %d %d %d %d", r.mode, r.moves, r.seconds,
                  r.score, r.bestNumId, r.coinsEarned, r.coinsSpent, r.tasks, r.words, r.hintOnly,
                  r.won ? 1 : 0, r.stuck ? 1 : 0);
    return buf;
}

bool botResultFromLine(const std::string& line, BotGameResult* out) {
    std::istringstream in(line);
    std::string tag;
    // Parsed into a local result, so *out changes only when the whole line is good.
    BotGameResult r;
    int won = 0, stuck = 0;
    if (!(in >> tag >> r.mode >> r.moves >> r.seconds >> r.score >> r.bestNumId >> r.coinsEarned >>
          r.coinsSpent >> r.tasks >> r.words >> r.hintOnly >> won >> stuck) ||
        tag != "game")
        return false;
    // Anything after the twelve values marks the line as damaged, for example two records run
    // together.
    std::string rest;
    if (in >> rest) return false;
    r.won = won != 0;
    r.stuck = stuck != 0;
    *out = r;
    return true;
}

BotGameResult playBotGame(eng::Driver& driver, BotPolicy policy, uint64_t seed) {
    // A new Player per game starts the generator from the seed, so the same seed and the same
    // boards lead to the same choices.
    return Player(driver, policy, seed).play();
}

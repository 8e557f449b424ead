/*
 * Plays one game in a loop: wait until the board is at rest, snapshot its values, group equal
 * neighbours, choose a chain by policy and drag it through the driver. What a drag achieved is
 * read from the shared uiData counters, not from the board's reply. Dialogs are answered while
 * waiting, and the same wait notices the end of the game. The last functions turn policies and
 * results into text and back.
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
#include "game/ui/ObjNum.h"
#include "game/data/uiData.h"

namespace {

constexpr int R = LayerPairlink::kRows, C = LayerPairlink::kCols;
// A game that goes on past this many moves is cut off (and counted as stuck).
constexpr int kMoveCap = 4000;
// Frames to wait for the board to come to rest before giving up on the game.
constexpr int kSettleCap = 3600;
// Paths looked at per move when searching the longest chain.
constexpr long kSearchBudget = 200000;

struct Cell {
    int r, c;
};
using Values = int[R][C];

// Works on a copy of the ids, with -1 for an empty cell, so the searches below never touch live
// tiles.
void readValues(const LayerPairlink& b, Values& v) {
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c) {
            ObjNum* t = b.getCell(r, c);
            v[r][c] = t ? t->numId : -1;
        }
}

// Rejects the -1 of an empty cell along with every other id below 1.
bool linkable(int v) { return v > 0; }

// Read in parallel: index k gives one step up, down, left or right, so diagonal neighbours never
// link.
const int kDr[4] = {-1, 1, 0, 0}, kDc[4] = {0, 0, -1, 1};

// Groups of two or more edge-connected equal tiles.
std::vector<std::vector<Cell>> groups(const Values& v) {
    bool seen[R][C] = {};
    std::vector<std::vector<Cell>> out;
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c) {
            if (seen[r][c] || !linkable(v[r][c])) continue;
            std::vector<Cell> g, stack{{r, c}};
            seen[r][c] = true;
            while (!stack.empty()) {
                Cell x = stack.back();
                stack.pop_back();
                g.push_back(x);
                for (int k = 0; k < 4; ++k) {
                    int nr = x.r + kDr[k], nc = x.c + kDc[k];
                    // The bounds tests must stay ahead of the array reads, which would otherwise
                    // leave the grid.
                    if (nr < 0 || nc < 0 || nr >= R || nc >= C || seen[nr][nc] || v[nr][nc] != v[r][c]) continue;
                    // Marked when pushed rather than when popped, so a cell reachable from two
                    // sides enters the stack once.
                    seen[nr][nc] = true;
                    stack.push_back({nr, nc});
                }
            }
            if (g.size() >= 2) out.push_back(g);
        }
    return out;
}

// Longest simple path through `allowed` cells (one value), within a search budget.
struct LongestPath {
    // Points into the caller's array, which must outlive the search.
    const bool (*allowed)[C];
    bool used[R][C] = {};
    std::vector<Cell> cur, best;
    // Shared by all starting cells of one search. Once it is spent, further calls return at once
    // and the best path so far stands.
    long budget = kSearchBudget;

    // Depth-first search with backtracking: take the cell, keep the path if it is strictly longer
    // than the best, try the neighbours, then release the cell so that other branches can use it.
    void from(int r, int c) {
        if (budget-- <= 0) return;
        used[r][c] = true;
        cur.push_back({r, c});
        if (cur.size() > best.size()) best = cur;
        for (int k = 0; k < 4 && best.size() < 25; ++k) {
            int nr = r + kDr[k], nc = c + kDc[k];
            if (nr < 0 || nc < 0 || nr >= R || nc >= C || used[nr][nc] || !allowed[nr][nc]) continue;
            from(nr, nc);
        }
        cur.pop_back();
        used[r][c] = false;
    }
};

// Tries the cells as starting points in turn. The result can be shorter than the group: a centre
// tile with three arms has four cells, but its longest path has three.
std::vector<Cell> longestIn(const std::vector<Cell>& cells) {
    bool allowed[R][C] = {};
    for (Cell x : cells) allowed[x.r][x.c] = true;
    LongestPath lp;
    lp.allowed = allowed;
    for (Cell x : cells) {
        // A path through all the cells cannot be beaten, so the remaining starts are skipped.
        if (lp.best.size() == cells.size()) break;
        lp.from(x.r, x.c);
    }
    return lp.best;
}

// Length times two to the id: three tiles of id 4 give 3 * 16 = 48. Ids outside 1 to 39 count as 1
// per tile, which keeps the shift in range.
long long chainScore(const Values& v, const std::vector<Cell>& chain) {
    if (chain.empty()) return 0;
    int id = v[chain[0].r][chain[0].c];
    return static_cast<long long>(chain.size()) * (1LL << (id > 0 && id < 40 ? id : 0));
}

// Needs at least one group, since the pick takes a remainder by the group count. The walk never
// revisits a cell and ends early when no equal neighbour is free.
std::vector<Cell> randomChain(const Values& v, const std::vector<std::vector<Cell>>& gs, std::mt19937_64& rng) {
    const std::vector<Cell>& g = gs[rng() % gs.size()];
    Cell start = g[rng() % g.size()];
    int value = v[start.r][start.c];
    bool used[R][C] = {};
    std::vector<Cell> chain{start};
    used[start.r][start.c] = true;
    while (true) {
        Cell at = chain.back();
        std::vector<Cell> next;
        for (int k = 0; k < 4; ++k) {
            int nr = at.r + kDr[k], nc = at.c + kDc[k];
            if (nr < 0 || nc < 0 || nr >= R || nc >= C || used[nr][nc] || v[nr][nc] != value) continue;
            next.push_back({nr, nc});
        }
        if (next.empty()) break;
        // Past two tiles, stop with even odds at every step.
        if (chain.size() >= 2 && rng() % 2 == 0) break;
        Cell n = next[rng() % next.size()];
        used[n.r][n.c] = true;
        chain.push_back(n);
    }
    // A tile of a group always has an equal neighbour, so the walk took at least one step.
    return chain;
}

// Holds the state of a single game. The end and win flags are never reset, so every game needs a
// new Player.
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
        res.mode = uiData::curModeID;
        int64_t startMs = driver_.elapsedMillis();
        // Baselines for track(): coins already owned and a task already complete are not credited
        // to this game.
        lastCoin_ = uiData::curCoin;
        taskWasComplete_ = uiData::CheckTaskComplete();
        int failedDrags = 0;
        while (true) {
            if (!settle(res)) {
                // settle() also fails when it gives up waiting; only a failure without the end
                // flag counts as stuck.
                res.stuck = !ended_;
                break;
            }
            // Fetched again because frames have run since the last look and the running board may
            // have changed.
            b = LayerPairlink::getRunningBoard();
            if (!b || b->isGameOver || ended_) break;
            if (res.moves >= kMoveCap) {
                res.stuck = true;
                break;
            }
            Values v;
            readValues(*b, v);
            std::vector<std::vector<Cell>> gs = groups(v);
            if (gs.empty()) {
                // The board says there is a move; the bot sees none. Let time pass once.
                driver_.runFrames(1);
                // This counter is shared with the fruitless drags below, and only a counted move
                // resets it.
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
            // A changed score is the proof that the chain merged, so a drag the board ignored is
            // not counted as a move.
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
        // Measured before the closing frames, which therefore add nothing to the playing time,
        // though score and coins are read after them.
        res.seconds = static_cast<double>(driver_.elapsedMillis() - startMs) / 1000.0;
        // Coins in flight land, the end wave plays out.
        for (int i = 0; i < 90; ++i) {
            driver_.runFrames(1);
            track(res);
        }
        res.score = uiData::curScore;
        // With no board running any more, the best tile stays at 0.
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

    // Among children at or above the dialog order, the last in the child list wins; null means no
    // dialog is open.
    static eng::Node* topDialog(LayerPairlink& b) {
        eng::Node* top = nullptr;
        for (const auto& child : b.getChildren())
            if (dynamic_cast<LayerBase*>(child.get()) && child->getLocalZOrder() >= LayerBase::kDialogZOrder)
                top = child.get();
        return top;
    }

    // A tile has landed only when its position equals the cell centre exactly. Empty cells do not
    // hold the board back.
    static bool atRest(LayerPairlink& b) {
        if (b.inToolUse || b.inLinking || b.checkIsInDowning()) return false;
        for (int r = 0; r < R; ++r)
            for (int c = 0; c < C; ++c) {
                ObjNum* t = b.getCell(r, c);
                if (!t) continue;
                if (t->checkBlank()) return false;
                eng::Vec2 p = t->getPosition(), want = b.cellCenter(r, c);
                if (p.x != want.x || p.y != want.y) return false;
            }
        return true;
    }

    // Runs frames until the board takes a new chain, answering dialogs on the way.
    // False when the game ended or would not come to rest.
    bool settle(BotGameResult& res) {
        int dialogFrames = 0, taps = 0;
        for (int i = 0; i < kSettleCap; ++i) {
            LayerPairlink* b = LayerPairlink::getRunningBoard();
            if (!b) return false;
            if (b->isGameOver) {
                ended_ = true;
                return false;
            }
            // Dialogs are handled before the rest check, so a still board under an open dialog is
            // not reported as ready.
            if (eng::Node* d = topDialog(*b)) {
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
                // The wait starts over after a press, so a dialog that stays open gets 44 more
                // frames before the next one. The press count is not reset, so all dialogs met
                // during one call share its limit.
                dialogFrames = 0;
                if (++taps > 5) {
                    eng::log("bot: the %s dialog would not close; game cut off", name.c_str());
                    return false;
                }
                // Button_1 is pressed only on a word quest that is complete; any other dialog gets
                // Button_0.
                bool claim = name == "LayerGWordQuest" && uiData::CheckWordComplete();
                std::string reply = driver_.execute(claim ? "tap-node Button_1" : "tap-node Button_0");
                // A word counts only if the press was accepted and the quest no longer reads as
                // complete, so a press without effect adds nothing.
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
        switch (policy_) {
            case BotPolicy::HINT: {
                std::vector<Cell> hint;
                // A hinted tile is used only if the board still holds that same object in the cell
                // it records, which filters out stale hints.
                for (const auto& t : b.hintNums)
                    if (t && b.getCell(t->mapRow, t->mapCol) == t.get()) hint.push_back({t->mapRow, t->mapCol});
                std::vector<Cell> path = longestIn(hint);
                // When the remaining hint tiles give no path of two, the first group on the board
                // is used instead.
                if (path.size() >= 2) return path;
                return longestIn(gs.front());
            }
            case BotPolicy::GREEDY: {
                std::vector<Cell> best;
                long long bestScore = -1;
                for (const auto& g : gs) {
                    std::vector<Cell> p = longestIn(g);
                    long long s = chainScore(v, p);
                    // Score decides, not length: two tiles of id 5 (64) beat three of id 4 (48).
                    // On a tie the earlier group stays.
                    if (s > bestScore) {
                        bestScore = s;
                        best = p;
                    }
                }
                return best;
            }
            case BotPolicy::RANDOM:
                break;
        }
        return randomChain(v, gs, rng_);
    }

    // Sends the cell centres in chain order as world coordinates. A refused command is only logged
    // here; play() notices it through the unchanged score.
    void drag(LayerPairlink& b, const std::vector<Cell>& chain) {
        std::string cmd = "drag";
        char buf[48];
        for (Cell x : chain) {
            eng::Vec2 p = b.convertToWorldSpace(b.cellCenter(x.r, x.c));
            std::snprintf(buf, sizeof buf, " %.1f %.1f", static_cast<double>(p.x), static_cast<double>(p.y));
            cmd += buf;
        }
        std::string reply = driver_.execute(cmd);
        if (reply.find("\"ok\":true") == std::string::npos) eng::log("bot: %s -> %s", cmd.c_str(), reply.c_str());
    }

    // Must run after each step that can move coins, because it sees only the net change since the
    // last call: earning 10 and spending 30 in between is recorded as 20 spent.
    void track(BotGameResult& res) {
        int coin = uiData::curCoin;
        if (coin > lastCoin_) res.coinsEarned += coin - lastCoin_;
        if (coin < lastCoin_) res.coinsSpent += lastCoin_ - coin;
        lastCoin_ = coin;
        bool done = uiData::CheckTaskComplete();
        // Counts the change from incomplete to complete, so a task that stays complete over many
        // frames is counted once.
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

// On an unknown name the output is left untouched.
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

// The field order must match botResultFromLine(). Seconds keep three decimals, so 12.3456 comes
// back as 12.346.
std::string botResultToLine(const BotGameResult& r) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "game %d %d %.3f %d %d %d %d %d %d %d %d %d", r.mode, r.moves, r.seconds, r.score,
                  r.bestNumId, r.coinsEarned, r.coinsSpent, r.tasks, r.words, r.hintOnly, r.won ? 1 : 0,
                  r.stuck ? 1 : 0);
    return buf;
}

// Parses into a local result and writes the output only once the whole line has been accepted.
bool botResultFromLine(const std::string& line, BotGameResult* out) {
    std::istringstream in(line);
    std::string tag;
    BotGameResult r;
    int won = 0, stuck = 0;
    if (!(in >> tag >> r.mode >> r.moves >> r.seconds >> r.score >> r.bestNumId >> r.coinsEarned >> r.coinsSpent >>
          r.tasks >> r.words >> r.hintOnly >> won >> stuck) ||
        tag != "game")
        return false;
    std::string rest;
    // Anything after the last field makes the line invalid, such as two results run together.
    if (in >> rest) return false;
    r.won = won != 0;
    r.stuck = stuck != 0;
    *out = r;
    return true;
}

BotGameResult playBotGame(eng::Driver& driver, BotPolicy policy, uint64_t seed) {
    return Player(driver, policy, seed).play();
}

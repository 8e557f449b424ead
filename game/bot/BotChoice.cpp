#include "game/bot/BotChoice.h"

namespace botchoice {

namespace {

constexpr int R = board::kRows, C = board::kCols;
// Paths looked at per move when searching the longest chain.
constexpr long kSearchBudget = 200000;

bool linkable(int v) { return v > 0; }

const int kDr[4] = {-1, 1, 0, 0}, kDc[4] = {0, 0, -1, 1};

}  // namespace

std::vector<std::vector<Cell>> groups(const Values& v) {
    bool seen[R][C] = {};
    std::vector<std::vector<Cell>> out;
    // One buffer each for every group of the board: this runs once per move of every bot game.
    std::vector<Cell> g, stack;
    g.reserve(R * C);
    stack.reserve(R * C);
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c) {
            if (seen[r][c] || !linkable(v[r][c])) continue;
            g.clear();
            stack.assign(1, {r, c});
            seen[r][c] = true;
            while (!stack.empty()) {
                Cell x = stack.back();
                stack.pop_back();
                g.push_back(x);
                for (int k = 0; k < 4; ++k) {
                    int nr = x.r + kDr[k], nc = x.c + kDc[k];
                    if (nr < 0 || nc < 0 || nr >= R || nc >= C || seen[nr][nc] || v[nr][nc] != v[r][c])
                        continue;
                    seen[nr][nc] = true;
                    stack.push_back({nr, nc});
                }
            }
            if (g.size() >= 2) out.push_back(g);
        }
    return out;
}

namespace {

// Longest simple path through `allowed` cells (one value), within a search budget.
struct LongestPath {
    const bool (*allowed)[C];
    bool used[R][C] = {};
    std::vector<Cell> cur, best;
    long budget = kSearchBudget;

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

}  // namespace

std::vector<Cell> longestIn(const std::vector<Cell>& cells) {
    bool allowed[R][C] = {};
    for (Cell x : cells) allowed[x.r][x.c] = true;
    LongestPath lp;
    lp.allowed = allowed;
    // The path and the best one so far grow to the group's size at most: no allocation per step.
    lp.cur.reserve(cells.size());
    lp.best.reserve(cells.size());
    for (Cell x : cells) {
        if (lp.best.size() == cells.size()) break;
        lp.from(x.r, x.c);
    }
    return lp.best;
}

namespace {

long long chainScore(const Values& v, const std::vector<Cell>& chain) {
    if (chain.empty()) return 0;
    int id = v[chain[0].r][chain[0].c];
    return static_cast<long long>(chain.size()) * (1LL << (id > 0 && id < 40 ? id : 0));
}

std::vector<Cell> randomChain(const Values& v, const std::vector<std::vector<Cell>>& gs,
                              std::mt19937_64& rng) {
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

}  // namespace

std::vector<Cell> choose(BotPolicy policy, const Values& v, const std::vector<Cell>& hint,
                         const std::vector<std::vector<Cell>>& gs, std::mt19937_64& rng) {
    switch (policy) {
        case BotPolicy::HINT: {
            std::vector<Cell> path = longestIn(hint);
            if (path.size() >= 2) return path;
            return longestIn(gs.front());
        }
        case BotPolicy::GREEDY: {
            std::vector<Cell> best;
            long long bestScore = -1;
            for (const auto& g : gs) {
                std::vector<Cell> p = longestIn(g);
                long long s = chainScore(v, p);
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
    return randomChain(v, gs, rng);
}

}  // namespace botchoice

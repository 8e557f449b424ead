#include "game/bot/ModelBot.h"

#include <algorithm>
#include <random>

#include "engine/base/Random.h"
#include "game/board/GameRandom.h"
#include "game/board/model/BoardGame.h"
#include "game/data/uiData.h"

namespace {

using botchoice::Cell;

// As the screen bot: a game past this many moves is cut off.
constexpr int kMoveCap = 4000;

// The frames (1/60 s) the screen bot spends on the board screen around the moves;
// docs/bot.md says how they were matched against it.
// From the board's first frame until a chain can start: the 0.3 s drop-in.
constexpr int kFirstRestFrames = 17;
// A dialog: 44 frames waited for its drop-in, its button tapped (2 frames). The tiles
// behind it go on falling meanwhile.
constexpr int kDialogFrames = 46;
// From the release of the game's last chain until the bot sees the end: at once for the
// last of a mode's moves, at the start of the fall (0.05 s) when no move is left.
constexpr int kEndOnReleaseFrames = 0;
constexpr int kEndOnFallFrames = 2;
// A coin flies for 0.75 s before it pays; a task counted in coins (board::kCoinTasks) completes then.
constexpr int kCoinLandFrames = 45;
// The board's first frame: the splash's 180, then one. Elapsed milliseconds are whole
// ones of this absolute frame count, as the driver's clock counts them.
constexpr long kBoardFirstFrame = 181;
constexpr int kWordReward = 10;

long millisAt(long frame) { return frame * 1000 / 60; }

// The fresh install the screen bot's worker starts from.
board::Progress freshInstall() {
    board::Progress p;
    p.coins = 10;
    p.taskId = 0;
    for (int i = 0; i < board::kTaskCount; ++i) p.taskTarget[i] = uiData::taskData[i][0];
    for (int i = 0; i < board::kWordLength; ++i) p.word[i] = uiData::WordsTask[0][i];
    return p;
}

// A new word after a claim, drawn as the player data draws it.
int nextWord(int current, board::RandomSource& rng) {
    int id;
    do {
        id = rng.below(uiData::WORD_COUNT);
    } while (id == current);
    return id;
}

bool isCoinTask(int id) {
    return std::find(std::begin(board::kCoinTasks), std::end(board::kCoinTasks), id) !=
           std::end(board::kCoinTasks);
}

}  // namespace

namespace botclock {

int moveFrames(int length, const std::vector<board::FallStep>& falls) {
    // The slowest tile of the refill: a fall of d rows takes 0.3 + 0.05·d s, a new tile
    // `above` cells over the top of row r takes 0.3 + 0.05·(r + above + 2) s.
    int slowest = 0;
    for (const board::FallStep& s : falls) {
        int steps = s.spawn ? s.toRow + s.above + 2 : s.toRow - s.fromRow;
        slowest = std::max(slowest, steps);
    }
    // The drag (a frame per tile), the release frame, then 18 frames for the 0.05 s wait
    // and the 0.3 s of the move, and 3 per step of 0.05 s.
    int fall = falls.empty() ? 0 : 18 + 3 * slowest;
    return length + 1 + fall;
}

}  // namespace botclock

BotGameResult playModelGame(int mode, BotPolicy policy, uint64_t seed) {
    BotGameResult res;
    res.mode = mode;
    eng::Random gen(seed);
    GameRandom rng(gen);
    std::mt19937_64 choices(seed ^ 0x6a09e667f3bcc909ULL);
    board::BoardGame game(mode, freshInstall(), rng);
    int wordId = 0;
    bool firstRate = false;
    // The frame at which a task dialog opens for a coin still in the air; -1: none.
    long coinDialogAt = -1;
    // The tutorial (classic board) is skipped while the tiles drop in.
    long frames =
        board::modeRule(mode).tutorial ? std::max(kFirstRestFrames, kDialogFrames) : kFirstRestFrames;
    // Frames the clock of a timed mode has left; it runs from the touch that starts a
    // drag until a dialog covers the board.
    long clock = static_cast<long>(board::modeRule(mode).seconds) * 60;
    bool timed = clock > 0;
    bool taskWasComplete = game.progress().taskComplete();
    int coins = game.progress().coins;
    auto track = [&] {
        const board::Progress& p = game.progress();
        if (p.coins > coins) res.coinsEarned += p.coins - coins;
        if (p.coins < coins) res.coinsSpent += coins - p.coins;
        coins = p.coins;
        bool done = p.taskComplete();
        if (done && !taskWasComplete) ++res.tasks;
        taskWasComplete = done;
    };
    while (!game.over()) {
        if (res.moves >= kMoveCap) {
            res.stuck = true;
            break;
        }
        botchoice::Values v;
        for (int r = 0; r < board::kRows; ++r)
            for (int c = 0; c < board::kCols; ++c) v[r][c] = game.grid().value[r][c];
        std::vector<std::vector<Cell>> gs = botchoice::groups(v);
        std::vector<Cell> hint;
        hint.reserve(game.hint().size());
        for (const board::Cell& h : game.hint()) hint.push_back({h.row, h.col});
        std::vector<Cell> chosen = botchoice::choose(policy, v, hint, gs, choices);
        std::vector<board::Cell> chain;
        chain.reserve(chosen.size());
        for (Cell x : chosen) chain.push_back({x.r, x.c});
        int length = static_cast<int>(chain.size());
        if (timed && clock <= length) {
            // The time runs out under the finger: the release finds the game over.
            frames += clock;
            game.tick(board::modeRule(mode).seconds);
            break;
        }
        int wordBefore = game.progress().wordCount;
        bool taskBefore = game.progress().taskComplete();
        board::MoveResult m = game.release(chain);
        if (m.win) {
            res.won = true;
            frames += length;
            break;
        }
        if (!m.merged) {
            res.stuck = true;
            break;
        }
        ++res.moves;
        if (gs.size() == 1) ++res.hintOnly;
        track();
        int moveFrames = botclock::moveFrames(length, m.falls);
        if (game.over()) {
            bool lastMove = board::isMoveLimited(mode) && game.movesLeft() == 0;
            frames += length + (lastMove ? kEndOnReleaseFrames : kEndOnFallFrames);
            break;
        }
        // The dialogs the move opens, answered as the screen bot answers them while the
        // tiles fall behind them: the move lasts as long as the longer of the two.
        const board::Progress p = game.progress();
        bool taskDone = p.taskComplete() && !taskBefore;
        bool wordDialog = p.wordCount > wordBefore && (p.wordComplete() || p.wordCount == 1);
        int dialogs = (wordDialog ? 1 : 0) + (taskDone && !isCoinTask(p.taskId) ? 1 : 0);
        if (m.newValue == 7 && !firstRate) {
            firstRate = true;
            ++dialogs;
        }
        long release = frames + length;
        long fallEnd = frames + moveFrames;
        if (taskDone && isCoinTask(p.taskId)) coinDialogAt = release + kCoinLandFrames;
        long t = release + static_cast<long>(dialogs) * kDialogFrames;
        long coveredAt = dialogs ? release : -1;
        if (coinDialogAt >= 0 && coinDialogAt <= std::max(t, fallEnd)) {
            if (coveredAt < 0) coveredAt = coinDialogAt;
            t = std::max(t, coinDialogAt) + kDialogFrames;
            coinDialogAt = -1;
        }
        t = std::max(t, fallEnd);
        if (timed) {
            long ran = (coveredAt >= 0 ? coveredAt : t) - frames;
            if (clock <= ran) {
                // The time runs out while the tiles fall.
                frames += clock;
                game.tick(board::modeRule(mode).seconds);
                break;
            }
            clock -= ran;
        }
        frames = t;
        if (wordDialog && p.wordComplete()) {
            // The bot claims a completed word: ten coins and the next word.
            wordId = nextWord(wordId, rng);
            ++res.words;
            board::Progress next = p;
            next.coins += kWordReward;
            next.wordId = wordId;
            next.wordCount = 0;
            for (int i = 0; i < board::kWordLength; ++i) {
                next.word[i] = uiData::WordsTask[wordId][i];
                next.letterOnBoard[i] = false;
            }
            game.setProgress(next);
            track();
        }
    }
    res.seconds =
        static_cast<double>(millisAt(kBoardFirstFrame + frames) - millisAt(kBoardFirstFrame)) / 1000.0;
    res.score = game.progress().score;
    res.bestNumId = game.gameBest();
    return res;
}

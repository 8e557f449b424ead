#include "game/board/model/BoardGame.h"

namespace board {

namespace {

// Letter add-on ids are the letter's character code minus this.
constexpr int kLetterBase = 63;

}  // namespace

BoardGame::BoardGame(int mode, const Progress& progress, RandomSource& rng)
    : mode_(isBoardMode(mode) ? mode : kClassicMode), progress_(progress), rng_(rng), gameBest_(1) {
    const BoardMode& rule = modeRule(mode_);
    movesLeft_ = rule.moves;
    secondsLeft_ = rule.seconds;
    dealGrid(mode_, rng_, grid_);
    // A fresh board carries no letter: the flags of the letters still to come are free.
    for (int i = progress_.wordCount; i >= 0 && i < kWordLength; ++i) progress_.letterOnBoard[i] = false;
    endTest();
}

void BoardGame::endTest() {
    hint_ = findHint(grid_);
    if (hint_.empty()) over_ = true;
}

Counters BoardGame::counters() {
    Progress& p = progress_;
    Counters c;
    c.score = &p.score;
    c.highScore = &p.highScore;
    c.coins = &p.coins;
    c.bestNumId = &p.bestNumId;
    c.modeBest = &p.modeBest;
    c.taskId = &p.taskId;
    c.taskCount = p.taskCount;
    c.taskTarget = p.taskTarget;
    c.taskStride = 1;
    c.wordId = &p.wordId;
    c.wordCount = &p.wordCount;
    return c;
}

int BoardGame::currentStep() const { return books_.currentStep(undoCount_, undoOlder_, undoNewer_); }

void BoardGame::pushUndo() {
    StepBook& book = books_.forPush(undoCount_);
    board::pushUndo(grid_, undoCount_, undoOlder_, undoNewer_);
    openBook(book, ++lastStep_, undoCount_ == 2 ? undoNewer_ : undoOlder_, counters());
}

void BoardGame::empty(Cell c, MoveResult& out) {
    int& v = grid_.value[c.row][c.col];
    int& a = grid_.addon[c.row][c.col];
    if (v <= 0) return;
    v = kBlank;
    if (a == kCoin) {
        ++out.coins;
        counters().coinPaid();
        books_.addCoins(currentStep(), 1);
    } else if (a > kCoin) {
        ++out.letters;
        counters().letterCollected();
    }
    a = 0;
}

void BoardGame::refill(MoveResult& out) {
    LetterSpawn letter;
    int next = progress_.wordCount;
    if (modeRule(mode_).letters && !progress_.wordComplete() && next >= 0 && progress_.word[next]) {
        letter.addon = progress_.word[next] - kLetterBase;
        letter.onBoard = &progress_.letterOnBoard[next];
    }
    out.falls = fallAndRefill(grid_, rng_, letter);
    endTest();
}

MoveResult BoardGame::release(const std::vector<Cell>& chain) {
    MoveResult out;
    if (over_ || chain.size() < 2) return out;
    // Each cell must extend the chain before it, as a finger would have linked it.
    std::vector<Cell> linked{chain.front()};
    Cell first = chain.front();
    if (first.row < 0 || first.row >= kRows || first.col < 0 || first.col >= kCols ||
        grid_.value[first.row][first.col] <= 0)
        return out;
    for (std::size_t i = 1; i < chain.size(); ++i) {
        if (stepChain(grid_, linked, static_cast<int>(linked.size()) - 1, chain[i], nullptr) !=
            ChainStep::Extended)
            return out;
        linked.push_back(chain[i]);
    }
    int v = grid_.value[first.row][first.col];
    int n = static_cast<int>(chain.size());
    out.value = v;
    out.length = n;
    if (v >= kWinValue) {
        out.win = true;
        return out;
    }
    pushUndo();
    int w = mergedValue(v, n);
    counters().merged(v, n);
    for (Cell c : chain) empty(c, out);
    out.merged = true;
    out.newValue = w;
    out.at = chain.back();
    out.score = mergeScore(v, n);
    counters().placed(w);
    if (w > gameBest_) {
        gameBest_ = w;
        out.newGameBest = true;
    }
    grid_.value[out.at.row][out.at.col] = w;
    grid_.addon[out.at.row][out.at.col] = 0;
    ++moves_;
    if (spendMove(mode_, movesLeft_)) over_ = true;
    refill(out);
    out.gameOver = over_;
    return out;
}

bool BoardGame::useTool(Tool tool, Cell target, bool byVideo, MoveResult* result) {
    MoveResult local;
    MoveResult& out = result ? *result : local;
    out = MoveResult();
    if (over_) return false;
    if (!byVideo && progress_.coins < kToolPrice + 1) return false;
    if (tool != Tool::Shuffle) {
        if (target.row < 0 || target.row >= kRows || target.col < 0 || target.col >= kCols) return false;
        int v = grid_.value[target.row][target.col];
        if (v <= 0) return false;
        if (tool == Tool::Double && !canDouble(v, gameBest_)) return false;
    }
    pushUndo();
    if (!byVideo) books_.addCoins(currentStep(), -counters().takePrice());
    counters().toolUsed(tool == Tool::Hammer);
    switch (tool) {
        case Tool::Double:
            // A coin or letter stays on the doubled tile.
            ++grid_.value[target.row][target.col];
            endTest();
            break;
        case Tool::Hammer:
            empty(target, out);
            refill(out);
            break;
        case Tool::Shuffle: {
            Cell from[kRows][kCols];
            shuffleGrid(grid_, rng_, from);
            endTest();
            break;
        }
    }
    out.gameOver = over_;
    return true;
}

bool BoardGame::undo() {
    if (over_ || undoCount_ < 1) return false;
    const SavedCells& cells = *newestUndo(undoCount_, undoOlder_, undoNewer_);
    // Letters do not come back with their tiles; coins do.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            grid_.value[r][c] = cells[r][c][0];
            int a = cells[r][c][1];
            grid_.addon[r][c] = a > kCoin ? 0 : a;
        }
    // Bests stay: they were reached.
    takeBack(books_.newest(undoCount_), counters());
    // No letter is on the restored board, so the ones still to come may spawn again.
    for (int i = progress_.wordCount; i >= 0 && i < kWordLength; ++i) progress_.letterOnBoard[i] = false;
    --undoCount_;
    endTest();
    return true;
}

void BoardGame::tick(double seconds) {
    if (!over_ && runClock(mode_, secondsLeft_, seconds)) over_ = true;
}

void BoardGame::setCell(int row, int col, int value, int addon) {
    if (row < 0 || row >= kRows || col < 0 || col >= kCols) return;
    grid_.value[row][col] = value;
    grid_.addon[row][col] = addon;
    over_ = false;
    endTest();
}

}  // namespace board

/*
 * Runs the rules of one board: merging a chain, falling and refilling, tools, undo and the test
 * for a remaining move. The phases reach counters, bests and undo data through pointers in store_,
 * bound either to this object's own members or to a store the caller supplies. A move goes through
 * beginMerge, placeMerged and fall; release runs them in one go, while an animating caller can
 * call them one by one. Those phases leave over_ alone, and an empty hint_ after the fall means
 * that no move is left. Undo relies on snapshot running before anything of its step is counted or
 * paid.
 */
#include "game/board/model/BoardGame.h"

#include <utility>

namespace board {

namespace {

// Letter add-on ids are the letter's character code minus this.
constexpr int kLetterBase = 63;

bool onGrid(Cell c) { return c.row >= 0 && c.row < kRows && c.col >= 0 && c.col < kCols; }

}  // namespace

// An unknown mode falls back to kClassicMode. store_ will point into this object, so the bindings
// hold only while it stays at the same address.
BoardGame::BoardGame(int mode, const Progress& progress, RandomSource& rng)
    : mode_(isBoardMode(mode) ? mode : kClassicMode),
      progress_(progress),
      rng_(rng),
      payout_(Payout::AtOnce) {
    bindOwnStore();
    const BoardMode& rule = modeRule(mode_);
    movesLeft_ = rule.moves;
    secondsLeft_ = rule.seconds;
    deal();
    // A fresh board carries no letter: the flags of the letters still to come are free.
    for (int i = progress_.wordCount; i >= 0 && i < kWordLength; ++i) progress_.letterOnBoard[i] = false;
    // Relies on deal having just refreshed hint_: a first grid without a move is a finished game.
    over_ = hint_.empty();
}

// Deals nothing and leaves the supplied counters as they are; the caller fills the grid with deal
// or restore. The store's targets must outlive this object.
BoardGame::BoardGame(int mode, GameStore store, RandomSource& rng, Payout payout)
    : mode_(isBoardMode(mode) ? mode : kClassicMode), rng_(rng), payout_(payout), store_(std::move(store)) {
    secondsLeft_ = modeRule(mode_).seconds;
}

// The result points into p and copies no numbers, so p must outlive it.
Counters countersOf(Progress& p) {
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

void BoardGame::bindOwnStore() {
    store_.counters = countersOf(progress_);
    store_.movesLeft = &movesLeft_;
    store_.gameBest = &gameBest_;
    store_.undoCount = &undoCount_;
    store_.undoOlder = &undoOlder_;
    store_.undoNewer = &undoNewer_;
    store_.books = &books_;
    store_.lastStep = &lastStep_;
    store_.nextLetter = [this] {
        LetterSpawn letter;
        int next = progress_.wordCount;
        // Asked anew at fall time, so it follows the current wordCount. A zero character offers no
        // letter, just like a complete word or a mode without letters.
        if (modeRule(mode_).letters && !progress_.wordComplete() && next >= 0 && progress_.word[next]) {
            // 'A' is code 65, so its add-on id is 65 - 63 = 2.
            letter.addon = progress_.word[next] - kLetterBase;
            letter.onBoard = &progress_.letterOnBoard[next];
        }
        return letter;
    };
}

// --- set-up

bool BoardGame::deal() {
    bool moves = dealGrid(mode_, rng_, grid_);
    endTest();
    return moves;
}

int BoardGame::restore(const SavedCells& cells, bool dropLetters) {
    int damaged = gridFromSaved(mode_, cells, dropLetters, rng_, grid_);
    endTest();
    return damaged;
}

// Reopens a finished game, and over_ stays false even if the new grid has no move; only hint_
// shows that.
void BoardGame::setCell(int row, int col, int value, int addon) {
    if (!onGrid({row, col})) return;
    grid_.value[row][col] = value;
    grid_.addon[row][col] = addon;
    over_ = false;
    endTest();
}

// True means no move is left. It only refreshes hint_; acting on the end is up to the caller.
bool BoardGame::endTest() {
    hint_ = findHint(grid_);
    return hint_.empty();
}

bool BoardGame::waitingForFall() const {
    for (const auto& row : grid_.value)
        for (int v : row)
            if (v == kBlank) return true;
    return false;
}

bool BoardGame::canDoubleAt(Cell at) const {
    return onGrid(at) && canDouble(grid_.value[at.row][at.col], *store_.gameBest);
}

bool BoardGame::anyCanDouble() const {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (canDoubleAt({r, c})) return true;
    return false;
}

bool BoardGame::carries(int addon) const {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (grid_.value[r][c] > 0 && grid_.addon[r][c] == addon) return true;
    return false;
}

int BoardGame::highestValue() const {
    int best = 0;
    for (const auto& row : grid_.value)
        for (int v : row) best = v > best ? v : best;
    return best;
}

// --- undo snapshots and their books

void BoardGame::snapshot() {
    int& count = *store_.undoCount;
    // The book is chosen with the count before the push, since pushUndo takes the same count to
    // update.
    StepBook& book = store_.books->forPush(count);
    pushUndo(grid_, count, *store_.undoOlder, *store_.undoNewer);
    // The first snapshot leaves count at 1 and its book reads the older slot; with count at 2 the
    // newest grid is in the newer slot. Step numbers grow before use, which keeps 0 free for "no
    // step" in undoStep.
    openBook(book, ++*store_.lastStep, count == 2 ? *store_.undoNewer : *store_.undoOlder, store_.counters);
}

bool BoardGame::forgetUnbooked() {
    return store_.books->forgetUnbooked(*store_.undoCount, *store_.undoOlder, *store_.undoNewer);
}

int BoardGame::currentStep() const {
    return store_.books->currentStep(*store_.undoCount, *store_.undoOlder, *store_.undoNewer);
}

int BoardGame::undoStep() const {
    int n = *store_.undoCount;
    return n < 1 ? 0 : store_.books->newest(n).step;
}

bool BoardGame::takeBackStep(int* damaged) {
    int& n = *store_.undoCount;
    // With no snapshot this returns before anything changes, and damaged is not written.
    const SavedCells* cells = newestUndo(n, *store_.undoOlder, *store_.undoNewer);
    if (!cells) return false;
    // Bests stay: they were reached.
    takeBack(store_.books->newest(n), store_.counters);
    // Letters do not come back with their tiles; coins do.
    int repaired = restore(*cells, true);
    if (damaged) *damaged = repaired;
    // The count drops last, because both the book and the grid are looked up by it.
    --n;
    return true;
}

// --- the phases of a move

void BoardGame::empty(Cell c, MoveResult& out) {
    int& v = grid_.value[c.row][c.col];
    int& a = grid_.addon[c.row][c.col];
    // A cell that is already blank is skipped, so its add-on cannot be counted twice.
    if (v <= 0) return;
    v = kBlank;
    if (a == kCoin) {
        ++out.coins;
        // Under any other payout the coin is only counted in out, and the caller books it later
        // through payCoin with the step it belongs to.
        if (payout_ == Payout::AtOnce) payCoin(currentStep());
    } else if (a > kCoin) {
        ++out.letters;
        if (payout_ == Payout::AtOnce) store_.counters.letterCollected();
    }
    a = 0;
}

// The step says whose book gets the coin, so one landing after a newer step has opened is still
// taken back with its own.
void BoardGame::payCoin(int step) {
    store_.counters.coinPaid();
    store_.books->addCoins(step, 1);
}

bool BoardGame::beginMerge(const std::vector<Cell>& chain, MoveResult& out) {
    out = MoveResult();
    if (chain.size() < 2 || !onGrid(chain.front())) return false;
    Cell first = chain.front();
    if (grid_.value[first.row][first.col] <= 0) return false;
    // Each cell must extend the chain before it, as a finger would have linked it.
    std::vector<Cell> linked{first};
    linked.reserve(chain.size());
    for (std::size_t i = 1; i < chain.size(); ++i) {
        // Only Extended passes, so a backtrack or a tile that does not link rejects the whole
        // chain while the grid is still untouched.
        if (stepChain(grid_, linked, static_cast<int>(linked.size()) - 1, chain[i], nullptr) !=
            ChainStep::Extended)
            return false;
        linked.push_back(chain[i]);
    }
    int v = grid_.value[first.row][first.col];
    int n = static_cast<int>(chain.size());
    out.value = v;
    out.length = n;
    // A win also returns false, with out.win set and no snapshot taken, so a caller must look at
    // win before treating false as a refused chain.
    if (v >= kWinValue) {
        out.win = true;
        return false;
    }
    // Must come before the counters and the emptying: the snapshot needs the full grid, and coins
    // paid at once must land in this step's book.
    snapshot();
    store_.counters.merged(v, n);
    for (Cell c : chain) empty(c, out);
    out.merged = true;
    out.newValue = mergedValue(v, n);
    // The merged tile belongs on the chain's last cell, which stays blank until placeMerged.
    out.at = chain.back();
    out.score = mergeScore(v, n);
    return true;
}

void BoardGame::placeMerged(int value, Cell at, MoveResult& out) {
    if (!onGrid(at)) return;
    store_.counters.placed(value);
    if (value > *store_.gameBest) {
        *store_.gameBest = value;
        out.newGameBest = true;
    }
    grid_.value[at.row][at.col] = value;
    grid_.addon[at.row][at.col] = 0;
    ++moves_;
    // Reports only that the moves ran out; a board without a move shows up after the fall.
    if (spendMove(mode_, *store_.movesLeft)) out.gameOver = true;
}

std::vector<FallStep> BoardGame::fall() {
    // The letter source is asked once per fall, and without a source a default LetterSpawn is
    // passed.
    std::vector<FallStep> steps =
        fallAndRefill(grid_, rng_, store_.nextLetter ? store_.nextLetter() : LetterSpawn());
    endTest();
    return steps;
}

MoveResult BoardGame::release(const std::vector<Cell>& chain) {
    MoveResult out;
    if (over_ || !beginMerge(chain, out)) return out;
    placeMerged(out.newValue, out.at, out);
    if (out.gameOver) over_ = true;
    // The fall runs even when the last move is spent, so the final grid is refilled too.
    out.falls = fall();
    if (hint_.empty()) over_ = true;
    out.gameOver = over_;
    return out;
}

// --- tools

int BoardGame::payPrice() {
    int paid = store_.counters.takePrice();
    // Booked as a negative coin amount, so undoing the step returns what was really paid. The
    // step's snapshot must therefore be taken first.
    store_.books->addCoins(currentStep(), -paid);
    return paid;
}

void BoardGame::toolUsed(Tool tool) { store_.counters.toolUsed(tool == Tool::Hammer); }

bool BoardGame::doubleTile(Cell at) {
    // Value ids are powers of two, so adding one doubles the tile: 3 (8) becomes 4 (16).
    if (!canDoubleAt(at)) return false;
    // A coin or letter stays on the doubled tile.
    ++grid_.value[at.row][at.col];
    endTest();
    return true;
}

// Leaves a blank behind, so the caller must run fall afterwards.
void BoardGame::hammerTile(Cell at, MoveResult& out) {
    if (onGrid(at)) empty(at, out);
}

// Afterwards from[r][c] names the cell whose tile now lies at (r, c), which lets a caller move its
// tile objects to match.
bool BoardGame::shuffle(Cell (&from)[kRows][kCols]) {
    bool moved = shuffleGrid(grid_, rng_, from);
    endTest();
    return moved;
}

bool BoardGame::useTool(Tool tool, Cell target, bool byVideo, MoveResult* result) {
    MoveResult local;
    MoveResult& out = result ? *result : local;
    out = MoveResult();
    if (over_) return false;
    // The price alone is not enough: one coin must remain after paying.
    if (!byVideo && progress_.coins < kToolPrice + 1) return false;
    if (tool != Tool::Shuffle) {
        if (!onGrid(target)) return false;
        if (grid_.value[target.row][target.col] <= 0) return false;
        if (tool == Tool::Double && !canDoubleAt(target)) return false;
    }
    // Every refusal lies above this point, so a refused tool costs nothing and uses up no undo
    // slot.
    snapshot();
    if (!byVideo) payPrice();
    toolUsed(tool);
    switch (tool) {
        case Tool::Double:
            doubleTile(target);
            break;
        case Tool::Hammer:
            hammerTile(target, out);
            out.falls = fall();
            break;
        case Tool::Shuffle: {
            Cell from[kRows][kCols];
            shuffle(from);
            break;
        }
    }
    if (hint_.empty()) over_ = true;
    out.gameOver = over_;
    return true;
}

bool BoardGame::undo() {
    if (over_ || !takeBackStep()) return false;
    // No letter is on the restored board, so the ones still to come may spawn again.
    for (int i = progress_.wordCount; i >= 0 && i < kWordLength; ++i) progress_.letterOnBoard[i] = false;
    return true;
}

void BoardGame::tick(double seconds) {
    // A finished game no longer runs its clock.
    if (!over_ && runClock(mode_, secondsLeft_, seconds)) over_ = true;
}

}  // namespace board

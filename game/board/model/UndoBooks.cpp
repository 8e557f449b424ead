/*
 * Pairs up to two undo snapshots with a record of the counters at the moment each was taken.
 * openBook fills such a record, addCoins finds it again by step number, and takeBack writes it
 * into the live counters. A pairing holds only while the stored grid equals the snapshot's grid,
 * which matches checks cell by cell.
 */
#include "game/board/model/UndoBooks.h"

#include <algorithm>
#include <cstring>

namespace board {

void recordGrid(StepBook& book, const SavedCells& cells) {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            for (int i = 0; i < 2; ++i) book.grid[r][c][i] = cells[r][c][i];
}

void openBook(StepBook& book, int step, const SavedCells& cells, const Counters& now) {
    // Starts from an empty book so that coins is 0 and afterwards holds only what addCoins brings
    // in.
    book = StepBook();
    book.step = step;
    recordGrid(book, cells);
    book.score = *now.score;
    book.taskId = *now.taskId;
    std::memcpy(book.taskCount, now.taskCount, sizeof book.taskCount);
    book.wordId = *now.wordId;
    book.wordCount = *now.wordCount;
}

void takeBack(const StepBook& book, const Counters& now) {
    *now.score = book.score;
    *now.coins = std::max(0, *now.coins - book.coins);
    // Only a current task that differs from the booked one is skipped: booked 3, now 4 restores
    // all counts except taskCount[4].
    for (int t = 0; t < kTaskCount; ++t)
        if (book.taskId == *now.taskId || t != *now.taskId) now.taskCount[t] = book.taskCount[t];
    if (book.wordId == *now.wordId) *now.wordCount = book.wordCount;
}

StepBook& UndoBooks::forPush(int count) {
    if (count >= 2) {
        books_[0] = books_[1];
        return books_[1];
    }
    return books_[count <= 0 ? 0 : 1];
}

bool UndoBooks::matches(int i, const SavedCells& cells) const {
    const StepBook& b = books_[i];
    if (b.step == 0) return false;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            for (int k = 0; k < 2; ++k)
                if (b.grid[r][c][k] != cells[r][c][k]) return false;
    return true;
}

bool UndoBooks::forgetUnbooked(int& count, SavedCells& older, SavedCells& newer) {
    if (count < 1) return false;
    int n = count > 2 ? 2 : count;
    // A snapshot taken before a restart would give its board back but keep what the step
    // after it earned.
    if (!matches(n - 1, n == 2 ? newer : older)) {
        count = 0;
        return true;
    }
    // Only the older snapshot lacks its book, so the newer grid and its book move down together
    // and stay paired at index 0.
    if (n == 2 && !matches(0, older)) {
        std::memcpy(older, newer, sizeof(SavedCells));
        books_[0] = books_[1];
        count = 1;
        return true;
    }
    return false;
}

int UndoBooks::currentStep(int count, const SavedCells& older, const SavedCells& newer) const {
    if (count < 1 || count > 2) return 0;
    return matches(count - 1, count == 2 ? newer : older) ? books_[count - 1].step : 0;
}

void UndoBooks::addCoins(int step, int coins) {
    if (step == 0) return;
    for (StepBook& b : books_)
        if (b.step == step) b.coins += coins;
}

}  // namespace board

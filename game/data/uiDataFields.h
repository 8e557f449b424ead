// Every field of uiData, once. The class declares them from this list, and the
// definitions, the first-run values, resetForTests, the save file's walk and the
// driver's "dump data" all expand it, so a field added here is in all of them and a
// field cannot be in one and missing from another.
//
//   F(type, name, dims, first, slot, start...)
//     type, dims  the member's type and array bounds ([MODE_SLOTS], or nothing)
//     first       what the first start lays over the start value before the save file
//                 is read: KEEP (nothing), ZERO, or FIRST(v) (every element v); UNUSED
//                 fields get the values setUnusedBlockValues gives every save
//     slot        its place in the save file: 0 .. in the player block, in file order
//                 (two fields in one slot alternate element by element), TRAILING + k in
//                 the trailing block, NOT_SAVED for memory only
//     start       the process-start value, which resetForTests brings back
// The order is the order "dump data" shows the fields in.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace uiDataField {

// First-run values.
struct Keep {};
struct Zero {};
struct Unused {};
struct First {
    int v;
};
constexpr Keep KEEP{};
constexpr Zero ZERO{};
constexpr Unused UNUSED{};
constexpr First FIRST(int v) { return First{v}; }

// Save-file slots.
constexpr int NOT_SAVED = -1;
constexpr int TRAILING = 1000;

// Every element of a field set to v (a constant table is left alone).
template <class T>
void fill(T& f, int v) {
    if constexpr (std::is_const_v<std::remove_all_extents_t<T>>) {
    } else if constexpr (std::is_array_v<T>) {
        for (auto& e : f) fill(e, v);
    } else if constexpr (std::is_same_v<T, std::atomic<int32_t>>) {
        f.store(v, std::memory_order_relaxed);
    } else {
        f = static_cast<T>(v);
    }
}

template <class T>
void applyFirst(T&, Keep) {}
template <class T>
void applyFirst(T&, Unused) {}
template <class T>
void applyFirst(T& f, Zero) {
    fill(f, 0);
}
template <class T>
void applyFirst(T& f, First first) {
    fill(f, first.v);
}

// f takes the value of s, element by element (a constant table is left alone).
template <class T, class S>
void copyFrom(T& f, const S& s) {
    if constexpr (std::is_const_v<std::remove_all_extents_t<T>>) {
    } else if constexpr (std::is_array_v<T>) {
        for (size_t k = 0; k < std::extent_v<T>; ++k) copyFrom(f[k], s[k]);
    } else if constexpr (std::is_same_v<T, std::atomic<int32_t>>) {
        f.store(s.load(std::memory_order_relaxed), std::memory_order_relaxed);
    } else {
        f = s;
    }
}

}  // namespace uiDataField

#define UIDATA_FIELDS(F)                                                                                     \
    /* Currencies, scores, progress. */                                                                      \
    F(int, curCoin, , FIRST(10), 4, 0)                                                                       \
    F(int, curScore, , KEEP, NOT_SAVED, 0)                                                                   \
    F(int, highScore, , KEEP, 3, 0)                                                                          \
    F(int, scoreTop, [6], KEEP, 1, {})                                                                       \
    F(int, bestNumID, , KEEP, 21, 0)                                                                         \
    F(int, modesBest, [MODE_SLOTS], ZERO, 36, {})                                                            \
    F(int, curModeID, , KEEP, 35, 0)                                                                         \
    F(int, playGameCount, , KEEP, 37, 0)                                                                     \
    F(bool, firstRate, , KEEP, 2, false)                                                                     \
    /* Saved boards per mode. */                                                                             \
    F(bool, IsSaveMapInfo, [MODE_SLOTS], ZERO, 22, {})                                                       \
    F(int, mapSaveInfo, [MODE_SLOTS][BOARD_ROWS][BOARD_COLS][CELL_INTS], ZERO, 23, {})                       \
    F(int, undoNum, [MODE_SLOTS], ZERO, 27, {})                                                              \
    F(int, undoMapSaveInfo_1, [MODE_SLOTS][BOARD_ROWS][BOARD_COLS][CELL_INTS], ZERO, 28, {})                 \
    F(int, undoMapSaveInfo_2, [MODE_SLOTS][BOARD_ROWS][BOARD_COLS][CELL_INTS], ZERO, 29, {})                 \
    /* Score and limits of each mode's resumable board, kept in the file's reserved ints. */                 \
    /* 0 moves or 0 ms means the mode's full allowance (a file from before holds zeros). */                  \
    F(int, saveScore, [MODE_SLOTS], ZERO, TRAILING + 0, {})                                                  \
    F(int, saveLeftMoves, [MODE_SLOTS], ZERO, TRAILING + 1, {})                                              \
    F(int, saveLeftTimeMs, [MODE_SLOTS], ZERO, TRAILING + 2, {})                                             \
    /* Themes, videos, daily gift. */                                                                        \
    F(int, curThemeID, , KEEP, 24, 3)                                                                        \
    F(int, themeVideoInfo, [15], KEEP, 26, { 0, 0, 0, 0, 0, 0, 5, 7, 10, 0, 0, 0, 0, 0, 0 })                 \
    F(std::atomic<int32_t>, timeVideoDelayS, , KEEP, 25, 0)                                                  \
    F(std::atomic<int32_t>, timeBackGround, , KEEP, NOT_SAVED, 0)                                            \
    F(int, lastAllDays, , KEEP, 7, 0)                                                                        \
    /* Tasks and the word quest. */                                                                          \
    F(int, curTaskID, , KEEP, 30, 0)                                                                         \
    F(int, curTaskCount, [TASK_COUNT], ZERO, 31, {})                                                         \
    /* target, reward in coins, unused */                                                                    \
    F(const int, taskData, [TASK_COUNT][3], KEEP, NOT_SAVED, {                                               \
        {10, 10, 0}, {1, 10, 0}, {8, 10, 0}, {8, 10, 0}, {8, 10, 0}, {8, 10, 0}, {4, 10, 0}, {2, 10, 0},     \
            {2, 10, 0}, {1, 10, 0}, {1, 10, 0}, {1, 10, 0}, {1, 10, 0}, {1, 10, 0}, {1, 10, 0}, {15, 10, 0}, \
            {20, 10, 0}, {25, 10, 0}, {30, 10, 0}, {1, 10, 0}, {3, 10, 0}, {                                 \
            1, 10, 0                                                                                         \
        }                                                                                                    \
    })                                                                                                       \
    F(int, curWordID, , KEEP, 32, 0)                                                                         \
    F(int, curWordGetCount, , KEEP, 33, 0)                                                                   \
    F(bool, wordCharAppear, [WORD_LEN], ZERO, 34, {})                                                        \
    /* Packed without terminators: word n is bytes 5n .. 5n+4. */                                            \
    F(const char, WordsTask, [WORD_COUNT][WORD_LEN], KEEP, NOT_SAVED, {                                      \
        {'H', 'A', 'P', 'P', 'Y'}, {'G', 'R', 'E', 'A', 'T'}, {'W', 'H', 'A', 'L', 'E'},                     \
            {'Z', 'E', 'B', 'R', 'A'}, {'H', 'O', 'N', 'O', 'R'}, {'H', 'E', 'A', 'R', 'T'},                 \
            {'A', 'B', 'I', 'D', 'E'}, {'A', 'D', 'O', 'R', 'E'}, {'A', 'N', 'G', 'E', 'L'},                 \
            {'A', 'P', 'P', 'L', 'E'}, {'B', 'A', 'D', 'G', 'E'}, {'B', 'I', 'B', 'L', 'E'},                 \
            {'B', 'L', 'E', 'S', 'S'}, {'B', 'R', 'A', 'V', 'E'}, {'C', 'A', 'M', 'E', 'L'},                 \
            {'C', 'A', 'N', 'D', 'Y'}, {'D', 'R', 'E', 'A', 'M'}, {'E', 'A', 'G', 'E', 'R'},                 \
            {'F', 'L', 'A', 'R', 'E'}, {'G', 'L', 'O', 'R', 'Y'}, {'I', 'D', 'E', 'A', 'L'},                 \
            {'J', 'O', 'L', 'L', 'Y'}, {'N', 'E', 'R', 'V', 'E'}, {'B', 'R', 'A', 'V', 'E'}, {               \
            'P', 'R', 'I', 'Z', 'E'                                                                          \
        }                                                                                                    \
    })                                                                                                       \
    /* Screen metrics, set at launch. */                                                                     \
    F(int, mobile_Screen_Width, , KEEP, NOT_SAVED, 1280)                                                     \
    F(int, mobile_Screen_Height, , KEEP, NOT_SAVED, 720)                                                     \
    F(bool, mobile_NeedUpUI, , KEEP, NOT_SAVED, false)                                                       \
    F(int, mobileOffY, , KEEP, NOT_SAVED, 0)                                                                 \
    /* Kept only for their slots in the save file. */                                                        \
    F(int, curZuan, , UNUSED, 5, 0)                                                                          \
    F(int, loginDays, , UNUSED, 6, 0)                                                                        \
    F(bool, isFirtFreeAwardGo, , UNUSED, 8, false)                                                           \
    F(bool, isFirtFreeAwardReset, , UNUSED, 9, false)                                                        \
    F(int, teachIndex, , UNUSED, 0, 0)                                                                       \
    F(int, onLineReceivedCount, , UNUSED, 10, 0)                                                             \
    F(int, mapInfo, [25], UNUSED, 11, {})                                                                    \
    F(int, mapStar, [25], UNUSED, 12, {})                                                                    \
    F(int, maoDifLockInfo, [25][3], UNUSED, 13, {})                                                          \
    F(int, mapDifRateInfo, [25][3], UNUSED, 13, {})                                                          \
    F(int, curSkillPonts, , UNUSED, 14, 0)                                                                   \
    F(int, skillLockInfo, [9], UNUSED, 15, {})                                                               \
    F(int, gunLockInfo, [14], UNUSED, 16, {})                                                                \
    F(int, curInClipNum, [14], UNUSED, 17, {})                                                               \
    F(int, curBulletNum, [14], UNUSED, 18, {})                                                               \
    F(int, knifeLockInfo, [8], UNUSED, 19, {})                                                               \
    F(int, equipBoxInfo, [3], UNUSED, 20, {})

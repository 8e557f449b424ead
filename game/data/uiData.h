// The player's record: every field is a static member so any screen reads and
// writes it by name. The one instance exists only to run first-time set-up
// (first-run values, the save file, the calendar) exactly once.
#pragma once
#include <atomic>
#include <cstdint>

#include "game/board/model/Counters.h"
#include "game/data/uiDataFields.h"

class uiData {
public:
    static constexpr int MODE_SLOTS = 11;
    static constexpr int BOARD_ROWS = 5;
    static constexpr int BOARD_COLS = 5;
    static constexpr int CELL_INTS = 3;
    static constexpr int THEME_COUNT = 9;
    static constexpr int TASK_COUNT = 22;
    static constexpr int WORD_COUNT = 25;
    static constexpr int WORD_LEN = 5;
    // The video cool-down a screen sets when it asks for a video: the largest value it holds.
    static constexpr int VIDEO_DELAY_S = 5;

    using BoardSave = int[MODE_SLOTS][BOARD_ROWS][BOARD_COLS][CELL_INTS];

    // Creates the instance on the first call (main thread only).
    static uiData* getInstance();
    // True once getInstance has run (the save file has been read).
    static bool isCreated();

    static int getCoins();
    // a + b held to the int range: coins, scores and counters never wrap.
    static int saturatedAdd(int a, int64_t b);

    // Leaving a board for the main menu: a best score not yet listed goes to the top.
    static void updateScoreTop();
    // A merge made a tile of value id v in mode `mode`.
    static void updateBestNum(int v, int mode);

    // Tasks and the word quest.
    static int getTaskMaxCount(int id);
    static int getTaskCurCount(int id);
    static bool taksCountModify(int id, int delta);
    static bool CheckTaskComplete();
    static void antoCreateNewTask();
    static void antoCreateNewWordTask();
    static bool CheckWordComplete();
    // The task ids that a merge of n tiles of value id v advances, in order; returns how many (at most 2).
    static int tasksForMerge(int v, int n, int out[2]);
    // Add-on id of letter `pos` (0..4) of the current word: its character code minus 63.
    static int getWordLetterAddId(int pos);
    // The counters a board game changes, pointed at these fields (the save writes them from here).
    static board::Counters boardCounters();

    // Clock-thread counters: relaxed atomics.
    static int getTimeVideoDelayS() { return timeVideoDelayS.load(std::memory_order_relaxed); }
    static void setTimeVideoDelayS(int v) { timeVideoDelayS.store(v, std::memory_order_relaxed); }
    static int getTimeBackGround() { return timeBackGround.load(std::memory_order_relaxed); }
    static void setTimeBackGround(int v) { timeBackGround.store(v, std::memory_order_relaxed); }
    // One second of the clock: the video delay down (below 2 becomes 0), the background count up.
    static void tickTimeVideoDelayS();
    static void tickTimeBackGround();

    // Tests: every field back to its process-start value and no instance.
    static void resetForTests();

    // The fields, each a static member (game/data/uiDataFields.h lists them).
#define UIDATA_DECLARE(type, name, dims, first, slot, ...) static type name dims;
    UIDATA_FIELDS(UIDATA_DECLARE)
#undef UIDATA_DECLARE

    // Sets the kept-only block to the values every save carries.
    static void setUnusedBlockValues();

private:
    uiData();
};

// The player's record: every field is a static member so any screen reads and
// writes it by name. The one instance exists only to run first-time set-up
// (first-run values, the save file, the calendar) exactly once.
#pragma once
#include <atomic>
#include <cstdint>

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

    // Currencies, scores, progress.
    static int curCoin;
    static int curScore;
    static int highScore;
    static int scoreTop[6];
    static int bestNumID;
    static int modesBest[MODE_SLOTS];
    static int curModeID;
    static int playGameCount;
    static bool firstRate;

    // Saved boards per mode.
    static bool IsSaveMapInfo[MODE_SLOTS];
    static BoardSave mapSaveInfo;
    static int undoNum[MODE_SLOTS];
    static BoardSave undoMapSaveInfo_1;
    static BoardSave undoMapSaveInfo_2;
    // Score and limits of each mode's resumable board, kept in the file's reserved ints.
    // 0 moves or 0 ms means the mode's full allowance (a file from before holds zeros).
    static int saveScore[MODE_SLOTS];
    static int saveLeftMoves[MODE_SLOTS];
    static int saveLeftTimeMs[MODE_SLOTS];

    // Themes, videos, daily gift.
    static int curThemeID;
    static int themeVideoInfo[15];
    static std::atomic<int32_t> timeVideoDelayS;
    static std::atomic<int32_t> timeBackGround;
    static int lastAllDays;

    // Tasks and the word quest.
    static int curTaskID;
    static int curTaskCount[TASK_COUNT];
    static const int taskData[TASK_COUNT][3];
    static int curWordID;
    static int curWordGetCount;
    static bool wordCharAppear[WORD_LEN];
    static const char WordsTask[WORD_COUNT][WORD_LEN];

    // Screen metrics, set at launch.
    static int mobile_Screen_Width;
    static int mobile_Screen_Height;
    static bool mobile_NeedUpUI;
    static int mobileOffY;

    // Kept only for their slots in the save file.
    static int curZuan;
    static int loginDays;
    static bool isFirtFreeAwardGo;
    static bool isFirtFreeAwardReset;
    static int teachIndex;
    static int onLineReceivedCount;
    static int mapInfo[25];
    static int mapStar[25];
    static int maoDifLockInfo[25][3];
    static int mapDifRateInfo[25][3];
    static int curSkillPonts;
    static int skillLockInfo[9];
    static int gunLockInfo[14];
    static int curInClipNum[14];
    static int curBulletNum[14];
    static int knifeLockInfo[8];
    static int equipBoxInfo[3];

    // Sets the kept-only block to the values every save carries.
    static void setUnusedBlockValues();

private:
    uiData();
};

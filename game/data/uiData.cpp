/*
 * Holds the storage of the player's record and the operations that keep its scores, tasks, word
 * quest and clock counters within their limits. The list UIDATA_FIELDS is expanded three times, to
 * define the fields, to give them first-run values and to reset them, so a field added to the list
 * takes part in all three. The first getInstance call runs the set-up: first-run values, then the
 * save, then the calendar. The remaining methods work directly on the static fields.
 */
#include "game/data/uiData.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/base/Log.h"
#include "game/board/model/BoardModel.h"
#include "game/data/Tools.h"
#include "game/data/uiDataTime.h"
#include "game/data/uiRms.h"

// Process-start values. The constructor lays the first-run values over them.
#define UIDATA_DEFINE(type, name, dims, first, slot, ...) type uiData::name dims = __VA_ARGS__;
UIDATA_FIELDS(UIDATA_DEFINE)
#undef UIDATA_DEFINE

namespace {
uiData* g_instance = nullptr;
}

void uiData::setUnusedBlockValues() {
    curZuan = 25;
    loginDays = 0;
    isFirtFreeAwardGo = false;
    isFirtFreeAwardReset = false;
    teachIndex = 0;
    onLineReceivedCount = 0;
    std::fill(std::begin(mapInfo), std::end(mapInfo), 0);
    mapInfo[0] = 1;
    std::fill(std::begin(mapStar), std::end(mapStar), 0);
    for (auto& g : maoDifLockInfo) {
        g[0] = 1;
        g[1] = 1;
        g[2] = 0;
    }
    std::memset(mapDifRateInfo, 0, sizeof mapDifRateInfo);
    curSkillPonts = 0;
    static const int skills[9] = {1, 0, 0, 1, 0, 0, 1, 0, 0};
    std::copy(std::begin(skills), std::end(skills), skillLockInfo);
    std::fill(std::begin(gunLockInfo), std::end(gunLockInfo), -1);
    gunLockInfo[0] = 0;
    std::fill(std::begin(curInClipNum), std::end(curInClipNum), 0);
    std::fill(std::begin(curBulletNum), std::end(curBulletNum), 0);
    std::fill(std::begin(knifeLockInfo), std::end(knifeLockInfo), -1);
    knifeLockInfo[0] = 0;
    equipBoxInfo[0] = -1;
    equipBoxInfo[1] = -1;
    equipBoxInfo[2] = -2;
}

// The block values go on last, so they win over any first-run value of the same fields.
uiData::uiData() {
    using namespace uiDataField;
#define UIDATA_FIRST(type, name, dims, first, slot, ...) applyFirst(name, first);
    UIDATA_FIELDS(UIDATA_FIRST)
#undef UIDATA_FIRST
    setUnusedBlockValues();
}

uiData* uiData::getInstance() {
    if (!g_instance) {
        // The pointer is set before the save is read, so isCreated already answers true during the
        // two calls below. First-run values must be in place by then, because a field the save is
        // too short to hold keeps what it had.
        g_instance = new uiData();
        uiRms::readRMS();
        uiDataTime::initAfterReadRms();
    }
    return g_instance;
}

bool uiData::isCreated() { return g_instance != nullptr; }

int uiData::getCoins() { return curCoin; }

int uiData::saturatedAdd(int a, int64_t b) {
    // b is held first so the 64-bit sum itself cannot overflow.
    b = std::clamp<int64_t>(b, INT32_MIN, INT32_MAX);
    // For example, 2147483000 + 1000 gives 2147483647.
    return static_cast<int>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

void uiData::updateScoreTop() {
    if (scoreTop[0] < highScore) {
        // Shifts from the end so that no entry is overwritten before it is copied: 500, 300 with a
        // high score of 800 becomes 800, 500, 300. An equal score is not listed again.
        for (int i = 5; i > 0; --i) scoreTop[i] = scoreTop[i - 1];
        scoreTop[0] = highScore;
    }
}

void uiData::updateBestNum(int v, int mode) {
    // The overall best rises even when the mode has no slot of its own.
    bestNumID = std::max(bestNumID, v);
    if (mode >= 0 && mode < MODE_SLOTS) modesBest[mode] = std::max(modesBest[mode], v);
}

static bool validTask(int id, const char* what) {
    if (id >= 0 && id < uiData::TASK_COUNT) return true;
    eng::log("uiData: %s with task id %d out of range, ignored", what, id);
    return false;
}

int uiData::getTaskMaxCount(int id) { return validTask(id, "getTaskMaxCount") ? taskData[id][0] : 0; }

int uiData::getTaskCurCount(int id) { return validTask(id, "getTaskCurCount") ? curTaskCount[id] : 0; }

// With a target of 10, a count of 8 and a delta of 5, it stores 10 and returns true. It returns
// true again on later calls that stay at the target, so the result does not mark the moment of
// completion.
bool uiData::taksCountModify(int id, int delta) {
    if (!validTask(id, "taksCountModify")) return false;
    int target = taskData[id][0];
    // 64-bit so a large delta cannot wrap the counter.
    int64_t sum = static_cast<int64_t>(curTaskCount[id]) + delta;
    curTaskCount[id] = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(sum, target)));
    return sum >= target;
}

bool uiData::CheckTaskComplete() {
    if (!validTask(curTaskID, "CheckTaskComplete")) return false;
    return curTaskCount[curTaskID] >= taskData[curTaskID][0];
}

// Redraws until the id differs from the current one, then restarts that task's count; the old
// task's count stays.
void uiData::antoCreateNewTask() {
    int id;
    do {
        id = Tools::getRandomInt(TASK_COUNT);
    } while (id == curTaskID);
    curTaskID = id;
    curTaskCount[id] = 0;
}

void uiData::antoCreateNewWordTask() {
    curWordGetCount = 0;
    int id;
    do {
        id = Tools::getRandomInt(WORD_COUNT);
    } while (id == curWordID);
    curWordID = id;
    std::fill(std::begin(wordCharAppear), std::end(wordCharAppear), false);
}

bool uiData::CheckWordComplete() { return curWordGetCount > 4; }

board::Counters uiData::boardCounters() {
    static_assert(board::kTaskCount == TASK_COUNT, "every task is counted");
    board::Counters c;
    c.score = &curScore;
    c.highScore = &highScore;
    c.coins = &curCoin;
    c.bestNumId = &bestNumID;
    // The mode is looked up now: counters taken before a change of curModeID still point at the
    // earlier mode's best.
    int m = curModeID;
    c.modeBest = (m >= 0 && m < MODE_SLOTS) ? &modesBest[m] : nullptr;
    c.taskId = &curTaskID;
    c.taskCount = curTaskCount;
    // A task's target is the first of its row.
    c.taskTarget = &taskData[0][0];
    // Distance between the targets of neighbouring ids, counted in elements rather than bytes.
    c.taskStride = static_cast<int>(sizeof taskData[0] / sizeof taskData[0][0]);
    c.wordId = &curWordID;
    c.wordCount = &curWordGetCount;
    return c;
}

int uiData::tasksForMerge(int v, int n, int out[2]) { return board::tasksForMerge(v, n, out); }

int uiData::getWordLetterAddId(int pos) {
    if (pos < 0 || pos >= WORD_LEN || curWordID < 0 || curWordID >= WORD_COUNT) {
        eng::log("uiData: no letter %d of word %d, no marker", pos, curWordID);
        return 0;
    }
    // A code of 65 gives 2; the 0 returned above stands for no marker.
    return WordsTask[curWordID][pos] - 63;
}

void uiData::tickTimeVideoDelayS() {
    int32_t cur = timeVideoDelayS.load(std::memory_order_relaxed);
    int32_t next;
    // A failed exchange reloads cur, so a delay set meanwhile is not lost: if 3 was read and 5 is
    // then stored, the retry writes 4.
    do {
        next = cur < 2 ? 0 : cur - 1;
    } while (!timeVideoDelayS.compare_exchange_weak(cur, next, std::memory_order_relaxed));
}

void uiData::tickTimeBackGround() { timeBackGround.fetch_add(1, std::memory_order_relaxed); }

void uiData::resetForTests() {
    // Frees only the object; the static fields outlive it and are restored one by one below.
    delete g_instance;
    g_instance = nullptr;
    using namespace uiDataField;
// The braces give each field its own T and start, so the names do not clash between expansions.
#define UIDATA_RESET(type, name, dims, first, slot, ...) \
    {                                                    \
        using T = type;                                  \
        static const T start dims = __VA_ARGS__;         \
        copyFrom(name, start);                           \
    }
    UIDATA_FIELDS(UIDATA_RESET)
#undef UIDATA_RESET
    uiDataTime::resetForTests();
    uiRms::resetForTests();
}

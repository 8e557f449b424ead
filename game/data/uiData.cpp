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
int uiData::curCoin = 0;
int uiData::curScore = 0;
int uiData::highScore = 0;
int uiData::scoreTop[6] = {};
int uiData::bestNumID = 0;
int uiData::modesBest[MODE_SLOTS] = {};
int uiData::curModeID = 0;
int uiData::playGameCount = 0;
bool uiData::firstRate = false;

bool uiData::IsSaveMapInfo[MODE_SLOTS] = {};
uiData::BoardSave uiData::mapSaveInfo = {};
int uiData::undoNum[MODE_SLOTS] = {};
uiData::BoardSave uiData::undoMapSaveInfo_1 = {};
uiData::BoardSave uiData::undoMapSaveInfo_2 = {};
int uiData::saveScore[MODE_SLOTS] = {};
int uiData::saveLeftMoves[MODE_SLOTS] = {};
int uiData::saveLeftTimeMs[MODE_SLOTS] = {};

int uiData::curThemeID = 3;
int uiData::themeVideoInfo[15] = {0, 0, 0, 0, 0, 0, 5, 7, 10, 0, 0, 0, 0, 0, 0};
std::atomic<int32_t> uiData::timeVideoDelayS{0};
std::atomic<int32_t> uiData::timeBackGround{0};
int uiData::lastAllDays = 0;

int uiData::curTaskID = 0;
int uiData::curTaskCount[TASK_COUNT] = {};
// target, reward in coins, unused
const int uiData::taskData[TASK_COUNT][3] = {
    {10, 10, 0}, {1, 10, 0},  {8, 10, 0},  {8, 10, 0}, {8, 10, 0}, {8, 10, 0}, {4, 10, 0}, {2, 10, 0},
    {2, 10, 0},  {1, 10, 0},  {1, 10, 0},  {1, 10, 0}, {1, 10, 0}, {1, 10, 0}, {1, 10, 0}, {15, 10, 0},
    {20, 10, 0}, {25, 10, 0}, {30, 10, 0}, {1, 10, 0}, {3, 10, 0}, {1, 10, 0},
};
int uiData::curWordID = 0;
int uiData::curWordGetCount = 0;
bool uiData::wordCharAppear[WORD_LEN] = {};
// Packed without terminators: word n is bytes 5n .. 5n+4.
const char uiData::WordsTask[WORD_COUNT][WORD_LEN] = {
    {'H', 'A', 'P', 'P', 'Y'}, {'G', 'R', 'E', 'A', 'T'}, {'W', 'H', 'A', 'L', 'E'},
    {'Z', 'E', 'B', 'R', 'A'}, {'H', 'O', 'N', 'O', 'R'}, {'H', 'E', 'A', 'R', 'T'},
    {'A', 'B', 'I', 'D', 'E'}, {'A', 'D', 'O', 'R', 'E'}, {'A', 'N', 'G', 'E', 'L'},
    {'A', 'P', 'P', 'L', 'E'}, {'B', 'A', 'D', 'G', 'E'}, {'B', 'I', 'B', 'L', 'E'},
    {'B', 'L', 'E', 'S', 'S'}, {'B', 'R', 'A', 'V', 'E'}, {'C', 'A', 'M', 'E', 'L'},
    {'C', 'A', 'N', 'D', 'Y'}, {'D', 'R', 'E', 'A', 'M'}, {'E', 'A', 'G', 'E', 'R'},
    {'F', 'L', 'A', 'R', 'E'}, {'G', 'L', 'O', 'R', 'Y'}, {'I', 'D', 'E', 'A', 'L'},
    {'J', 'O', 'L', 'L', 'Y'}, {'N', 'E', 'R', 'V', 'E'}, {'B', 'R', 'A', 'V', 'E'},
    {'P', 'R', 'I', 'Z', 'E'},
};

int uiData::mobile_Screen_Width = 1280;
int uiData::mobile_Screen_Height = 720;
bool uiData::mobile_NeedUpUI = false;
int uiData::mobileOffY = 0;

int uiData::curZuan = 0;
int uiData::loginDays = 0;
bool uiData::isFirtFreeAwardGo = false;
bool uiData::isFirtFreeAwardReset = false;
int uiData::teachIndex = 0;
int uiData::onLineReceivedCount = 0;
int uiData::mapInfo[25] = {};
int uiData::mapStar[25] = {};
int uiData::maoDifLockInfo[25][3] = {};
int uiData::mapDifRateInfo[25][3] = {};
int uiData::curSkillPonts = 0;
int uiData::skillLockInfo[9] = {};
int uiData::gunLockInfo[14] = {};
int uiData::curInClipNum[14] = {};
int uiData::curBulletNum[14] = {};
int uiData::knifeLockInfo[8] = {};
int uiData::equipBoxInfo[3] = {};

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

uiData::uiData() {
    curCoin = 10;
    curZuan = 25;
    std::fill(std::begin(IsSaveMapInfo), std::end(IsSaveMapInfo), false);
    std::memset(mapSaveInfo, 0, sizeof mapSaveInfo);
    std::fill(std::begin(undoNum), std::end(undoNum), 0);
    std::memset(undoMapSaveInfo_1, 0, sizeof undoMapSaveInfo_1);
    std::memset(undoMapSaveInfo_2, 0, sizeof undoMapSaveInfo_2);
    std::fill(std::begin(saveScore), std::end(saveScore), 0);
    std::fill(std::begin(saveLeftMoves), std::end(saveLeftMoves), 0);
    std::fill(std::begin(saveLeftTimeMs), std::end(saveLeftTimeMs), 0);
    std::fill(std::begin(curTaskCount), std::end(curTaskCount), 0);
    std::fill(std::begin(wordCharAppear), std::end(wordCharAppear), false);
    std::fill(std::begin(modesBest), std::end(modesBest), 0);
    setUnusedBlockValues();
}

uiData* uiData::getInstance() {
    if (!g_instance) {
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
    return static_cast<int>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

void uiData::updateScoreTop() {
    if (scoreTop[0] < highScore) {
        for (int i = 5; i > 0; --i) scoreTop[i] = scoreTop[i - 1];
        scoreTop[0] = highScore;
    }
}

void uiData::updateBestNum(int v, int mode) {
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

int uiData::tasksForMerge(int v, int n, int out[2]) { return board::tasksForMerge(v, n, out); }

int uiData::getWordLetterAddId(int pos) {
    if (pos < 0 || pos >= WORD_LEN || curWordID < 0 || curWordID >= WORD_COUNT) {
        eng::log("uiData: no letter %d of word %d, no marker", pos, curWordID);
        return 0;
    }
    return WordsTask[curWordID][pos] - 63;
}

void uiData::tickTimeVideoDelayS() {
    int32_t cur = timeVideoDelayS.load(std::memory_order_relaxed);
    int32_t next;
    do {
        next = cur < 2 ? 0 : cur - 1;
    } while (!timeVideoDelayS.compare_exchange_weak(cur, next, std::memory_order_relaxed));
}

void uiData::tickTimeBackGround() { timeBackGround.fetch_add(1, std::memory_order_relaxed); }

void uiData::resetForTests() {
    delete g_instance;
    g_instance = nullptr;
    curCoin = 0;
    curScore = 0;
    highScore = 0;
    std::fill(std::begin(scoreTop), std::end(scoreTop), 0);
    bestNumID = 0;
    std::fill(std::begin(modesBest), std::end(modesBest), 0);
    curModeID = 0;
    playGameCount = 0;
    firstRate = false;
    std::fill(std::begin(IsSaveMapInfo), std::end(IsSaveMapInfo), false);
    std::memset(mapSaveInfo, 0, sizeof mapSaveInfo);
    std::fill(std::begin(undoNum), std::end(undoNum), 0);
    std::memset(undoMapSaveInfo_1, 0, sizeof undoMapSaveInfo_1);
    std::memset(undoMapSaveInfo_2, 0, sizeof undoMapSaveInfo_2);
    std::fill(std::begin(saveScore), std::end(saveScore), 0);
    std::fill(std::begin(saveLeftMoves), std::end(saveLeftMoves), 0);
    std::fill(std::begin(saveLeftTimeMs), std::end(saveLeftTimeMs), 0);
    curThemeID = 3;
    static const int videos[15] = {0, 0, 0, 0, 0, 0, 5, 7, 10, 0, 0, 0, 0, 0, 0};
    std::copy(std::begin(videos), std::end(videos), themeVideoInfo);
    timeVideoDelayS.store(0, std::memory_order_relaxed);
    timeBackGround.store(0, std::memory_order_relaxed);
    lastAllDays = 0;
    curTaskID = 0;
    std::fill(std::begin(curTaskCount), std::end(curTaskCount), 0);
    curWordID = 0;
    curWordGetCount = 0;
    std::fill(std::begin(wordCharAppear), std::end(wordCharAppear), false);
    mobile_Screen_Width = 1280;
    mobile_Screen_Height = 720;
    mobile_NeedUpUI = false;
    mobileOffY = 0;
    curZuan = 0;
    loginDays = 0;
    isFirtFreeAwardGo = false;
    isFirtFreeAwardReset = false;
    teachIndex = 0;
    onLineReceivedCount = 0;
    std::fill(std::begin(mapInfo), std::end(mapInfo), 0);
    std::fill(std::begin(mapStar), std::end(mapStar), 0);
    std::memset(maoDifLockInfo, 0, sizeof maoDifLockInfo);
    std::memset(mapDifRateInfo, 0, sizeof mapDifRateInfo);
    curSkillPonts = 0;
    std::fill(std::begin(skillLockInfo), std::end(skillLockInfo), 0);
    std::fill(std::begin(gunLockInfo), std::end(gunLockInfo), 0);
    std::fill(std::begin(curInClipNum), std::end(curInClipNum), 0);
    std::fill(std::begin(curBulletNum), std::end(curBulletNum), 0);
    std::fill(std::begin(knifeLockInfo), std::end(knifeLockInfo), 0);
    std::fill(std::begin(equipBoxInfo), std::end(equipBoxInfo), 0);
    uiDataTime::resetForTests();
    uiRms::resetForTests();
}

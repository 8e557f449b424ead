/*
 * Checks the save file byte by byte: where each field lies, what a short, damaged or unreadable
 * file does to the values in memory, and that a failed or killed save leaves the previous file
 * whole. The table built by layout ties offsets in the file to the live static fields, and
 * fillDistinct, snapshot and the offset tests walk it in the same order. A typical test fills the
 * fields, saves with uiRms::writeRMS, clears memory with uiData::resetForTests and loads again.
 * Loading goes either through uiRms::readRMS alone or through uiData::getInstance, which also sets
 * the first-run values. Several tests change process-wide state such as the descriptor limit and
 * have to put it back before they go on.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <thread>

#include "tests/game/data/DataFixture.h"

namespace {

// One field (or array) of the file at its offset, as the layout fixes it.
struct Slot {
    size_t offset;
    const char* name;
    // Exactly one of ints, flags and atom is set in an entry; the other two are null, and get, set
    // and elemBytes choose by that.
    int* ints;
    bool* flags;
    std::atomic<int32_t>* atom;
    int count;
    // A flag takes one byte in the file and everything else four, so IsSaveMapInfo[4] lies at 1111
    // + 4 and undoNum[4] at 4490 + 16.
    size_t elemBytes() const { return flags ? 1 : 4; }
    // The index is ignored for an atomic, since those entries hold a single value.
    int get(int k) const { return ints ? ints[k] : flags ? int(flags[k]) : atom->load(); }
    void set(int k, int v) const {
        if (ints)
            ints[k] = v;
        else if (flags)
            flags[k] = v != 0;
        else
            atom->store(v);
    }
};

// Lets one running index walk an array of several dimensions in row order. With 11 modes of 5 by 5
// cells of 3 ints, mapSaveInfo[2][1][3][0] is element ((2 * 5 + 1) * 5 + 3) * 3 = 174.
template <class T>
int* flat(T& a) {
    return reinterpret_cast<int*>(&a);
}

// The entries point at static members, so a table built once keeps showing the current values,
// even after a reset. Fields are packed without padding: the flag at 28 is followed by an int at
// 29. A field that is added or moved needs its entry here changed too, or the offset checks fail.
std::vector<Slot> layout() {
    using D = uiData;
    using T = uiDataTime;
    auto I = [](size_t o, const char* n, int* p, int c = 1) { return Slot{o, n, p, nullptr, nullptr, c}; };
    auto B = [](size_t o, const char* n, bool* p, int c = 1) { return Slot{o, n, nullptr, p, nullptr, c}; };
    auto A = [](size_t o, const char* n, std::atomic<int32_t>* p) {
        return Slot{o, n, nullptr, nullptr, p, 1};
    };
    std::vector<Slot> s = {I(0, "teachIndex", &D::teachIndex),
                           I(4, "scoreTop", D::scoreTop, 6),
                           B(28, "firstRate", &D::firstRate),
                           I(29, "highScore", &D::highScore),
                           I(33, "curCoin", &D::curCoin),
                           I(37, "curZuan", &D::curZuan),
                           I(41, "loginDays", &D::loginDays),
                           I(45, "lastAllDays", &D::lastAllDays),
                           B(49, "isFirtFreeAwardGo", &D::isFirtFreeAwardGo),
                           B(50, "isFirtFreeAwardReset", &D::isFirtFreeAwardReset),
                           I(51, "onLineReceivedCount", &D::onLineReceivedCount),
                           I(55, "mapInfo", D::mapInfo, 25),
                           I(155, "mapStar", D::mapStar, 25)};
    // The two difficulty tables alternate element by element.
    for (int k = 0; k < 75; ++k) {
        // Each pair takes 8 bytes, lock first: pair 0 is at 255 and 259, pair 1 at 263 and 267.
        // The 75 pairs end at 855, where the next field starts.
        s.push_back(I(255 + 8 * k, "maoDifLockInfo", flat(D::maoDifLockInfo) + k));
        s.push_back(I(259 + 8 * k, "mapDifRateInfo", flat(D::mapDifRateInfo) + k));
    }
    std::vector<Slot> rest = {I(855, "curSkillPonts", &D::curSkillPonts),
                              I(859, "skillLockInfo", D::skillLockInfo, 9),
                              I(895, "gunLockInfo", D::gunLockInfo, 14),
                              I(951, "curInClipNum", D::curInClipNum, 14),
                              I(1007, "curBulletNum", D::curBulletNum, 14),
                              I(1063, "knifeLockInfo", D::knifeLockInfo, 8),
                              I(1095, "equipBoxInfo", D::equipBoxInfo, 3),
                              I(1107, "bestNumID", &D::bestNumID),
                              B(1111, "IsSaveMapInfo", D::IsSaveMapInfo, 11),
                              I(1122, "mapSaveInfo", flat(D::mapSaveInfo), 825),
                              I(4422, "curThemeID", &D::curThemeID),
                              A(4426, "timeVideoDelayS", &D::timeVideoDelayS),
                              I(4430, "themeVideoInfo", D::themeVideoInfo, 15),
                              I(4490, "undoNum", D::undoNum, 11),
                              I(4534, "undoMapSaveInfo_1", flat(D::undoMapSaveInfo_1), 825),
                              I(7834, "undoMapSaveInfo_2", flat(D::undoMapSaveInfo_2), 825),
                              I(11134, "curTaskID", &D::curTaskID),
                              I(11138, "curTaskCount", D::curTaskCount, 22),
                              I(11226, "curWordID", &D::curWordID),
                              I(11230, "curWordGetCount", &D::curWordGetCount),
                              B(11234, "wordCharAppear", D::wordCharAppear, 5),
                              I(11239, "curModeID", &D::curModeID),
                              I(11243, "modesBest", D::modesBest, 11),
                              I(11287, "playGameCount", &D::playGameCount),
                              I(11291, "installDays", &T::installDays),
                              I(11295, "lastLoginAllDays", &T::lastLoginAllDays),
                              I(11299, "curdayLoginCount", &T::curdayLoginCount),
                              I(11303, "curdayWinCount", &T::curdayWinCount),
                              I(11307, "curdayFailCount", &T::curdayFailCount),
                              I(11311, "rateShowAllCount", &T::rateShowAllCount),
                              I(11315, "curdayShowRateCount", &T::curdayShowRateCount),
                              I(11319, "loginDays7", &T::loginDays7),
                              I(11323, "firstLoginAllDays", &T::firstLoginAllDays),
                              I(11327, "last7AllDays", &T::last7AllDays),
                              I(11331, "loginDays28", &T::loginDays28),
                              I(11335, "last28AllDays", &T::last28AllDays),
                              I(11339, "lastOnlineSecs", &T::lastOnlineSecs),
                              A(11343, "onLineSecond", &T::onLineSecond),
                              A(11347, "onLineAccSecond", &T::onLineAccSecond),
                              A(11351, "onLineDragonSecond", &T::onLineDragonSecond),
                              I(11355, "pickCount", &T::pickCount),
                              I(11451, "saveScore", D::saveScore, 11),
                              I(11495, "saveLeftMoves", D::saveLeftMoves, 11),
                              I(11539, "saveLeftTimeMs", D::saveLeftTimeMs, 11)};
    s.insert(s.end(), rest.begin(), rest.end());
    return s;
}

// Distinct values everywhere; fields that index tables get distinct in-range values.
void fillDistinct() {
    // The counter goes up with every element, so swapped or shifted fields show up as a mismatch.
    // Ints become negative multiples of 7, from -7000 downwards, which also tests the sign. Fields
    // that loading holds to a range are overwritten below, since a repaired value would break the
    // round trip.
    int n = 1000;
    for (const Slot& s : layout())
        for (int k = 0; k < s.count; ++k) s.set(k, s.flags ? (n++ % 3 != 0) : -(n++) * 7);
    // These stay inside what loading accepts; 21 and 24 are the highest task and word ids, as 22
    // and 25 are rejected.
    uiData::curModeID = 6;
    uiData::curThemeID = 8;
    uiData::curTaskID = 21;
    uiData::curWordID = 24;
    uiData::curWordGetCount = 5;
    uiData::bestNumID = 14;
    uiData::setTimeVideoDelayS(4);
    // Only themes 6 to 8 count videos, with fresh counts of 5, 7 and 10, so 3, 4 and 5 are allowed
    // there and the other slots must be 0.
    for (int k = 0; k < 15; ++k) uiData::themeVideoInfo[k] = k >= 6 && k <= 8 ? k - 3 : 0;  // 3, 4, 5
    for (int m = 0; m < uiData::MODE_SLOTS; ++m) {
        uiData::modesBest[m] = m;
        uiData::undoNum[m] = m % 3;
        uiData::saveScore[m] = 100 + m;
        // Mode 10 gets 60, the largest number of moves that loading lets through.
        uiData::saveLeftMoves[m] = 50 + m;
        uiData::saveLeftTimeMs[m] = 100000 + m;
    }
    // Amounts and counters are never negative, and a task count stays within its target.
    uiData::curCoin = 4321;
    uiData::highScore = 98765;
    for (int k = 0; k < 6; ++k) uiData::scoreTop[k] = 9000 - k;
    uiData::playGameCount = 77;
    // The modulus keeps each count between 0 and the task's own target, both ends included.
    for (int id = 0; id < uiData::TASK_COUNT; ++id)
        uiData::curTaskCount[id] = id % (uiData::taskData[id][0] + 1);
    // Loading lowers a day later than today to today, so this one has to lie in the past.
    uiData::lastAllDays = 738000;  // before the test's today
    uiDataTime::curdayLoginCount = 3;
    uiDataTime::curdayWinCount = 4;
    uiDataTime::curdayFailCount = 5;
    uiDataTime::curdayShowRateCount = 6;
    int c = 0;
    // The counter runs on across the three boards, so no two cells share the same third int and a
    // mix-up between boards is noticed. A board has 275 cells, enough to go through each value id
    // and each add-on id several times.
    for (auto* board : {&uiData::mapSaveInfo, &uiData::undoMapSaveInfo_1, &uiData::undoMapSaveInfo_2})
        for (auto& mode : *board)
            for (auto& row : mode)
                for (auto& cell : row) {
                    cell[0] = c % 16 - 1;  // -1 .. 14
                    cell[1] = c % 28;      // 0 .. 27
                    cell[2] = 5000 + c++;  // never read by the board: any value survives
                }
}

// Holds one int per element in the order of layout, not of file offsets, so two snapshots can be
// compared directly and indexed alongside the table.
std::vector<int> snapshot() {
    std::vector<int> v;
    for (const Slot& s : layout())
        for (int k = 0; k < s.count; ++k) v.push_back(s.get(k));
    return v;
}

// Builds the number from the highest byte down, whatever the byte order of the machine. The cast
// to unsigned char stops a byte such as 0xff from spreading its sign into the upper bits; f9 ff ff
// ff gives -7.
int32_t leInt(const std::string& b, size_t off) {
    uint32_t u = 0;
    for (int k = 3; k >= 0; --k) u = u << 8 | static_cast<unsigned char>(b[off + k]);
    return static_cast<int32_t>(u);
}

}  // namespace

class SaveFile : public DataTest {};

TEST_F(SaveFile, EveryFieldLandsAtItsOffsetAndReadsBack) {
    fillDistinct();
    ASSERT_TRUE(uiRms::writeRMS());
    EXPECT_TRUE(logged("file isOK"));
    std::string bytes = readFile(savePath());
    // An assertion, because the loops below index the string up to its last byte.
    ASSERT_EQ(bytes.size(), 11691u);
    for (const Slot& s : layout())
        for (int k = 0; k < s.count; ++k) {
            size_t off = s.offset + k * s.elemBytes();
            int inFile = s.flags ? static_cast<unsigned char>(bytes[off]) : leInt(bytes, off);
            // The fields are read after the save, so lastOnlineSecs is compared with the time of
            // day that writeRMS has just put there.
            ASSERT_EQ(inFile, s.get(k)) << s.name << "[" << k << "] at " << off;
        }
    // The first reserve is 92 bytes, between pickCount and saveScore; the second is the 108 bytes
    // after the last field.
    for (size_t off = 11359; off < 11451; ++off) ASSERT_EQ(bytes[off], 0) << "reserved byte " << off;
    for (size_t off = 11583; off < 11691; ++off) ASSERT_EQ(bytes[off], 0) << "reserved byte " << off;
    // A few probes written out by hand.
    EXPECT_EQ(leInt(bytes, 33), uiData::curCoin);
    EXPECT_EQ(leInt(bytes, 4422), 8);
    EXPECT_EQ(leInt(bytes, 11239), 6);
    EXPECT_EQ(leInt(bytes, 11287), uiData::playGameCount);

    std::vector<int> before = snapshot();
    // Without this the old values would still be in memory and the comparison would pass even if
    // nothing were read.
    uiData::resetForTests();
    uiRms::readRMS();
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(logged("out of range"));
}

TEST_F(SaveFile, ReadThenWriteKeepsEveryByte) {
    fillDistinct();
    ASSERT_TRUE(uiRms::writeRMS());
    std::string first = readFile(savePath());
    uiData::resetForTests();
    uiRms::readRMS();
    // Saving stamps the time of day into lastOnlineSecs, so equal bytes also depend on the engine
    // clock giving the same time for both saves.
    ASSERT_TRUE(uiRms::writeRMS());
    EXPECT_EQ(readFile(savePath()), first);
}

TEST_F(SaveFile, FirstRunFileCarriesTheKeptOnlyValues) {
    uiData::getInstance();
    ASSERT_TRUE(uiRms::writeRMS());
    std::string b = readFile(savePath());
    ASSERT_EQ(b.size(), 11691u);
    EXPECT_EQ(leInt(b, 33), 10);
    EXPECT_EQ(leInt(b, 37), 25);
    EXPECT_EQ(leInt(b, 55), 1);
    EXPECT_EQ(leInt(b, 59), 0);
    // lock, rate, lock, rate, lock, rate: 1, 0, 1, 0, 0, 0 for each group of three
    for (int g = 0; g < 25; ++g) {
        // One group is three lock and rate pairs, 24 bytes, so group 1 starts at 279. The first
        // two locks of a group are 1 and the third is 0.
        const int want[6] = {1, 0, 1, 0, 0, 0};
        for (int j = 0; j < 6; ++j) ASSERT_EQ(leInt(b, 255 + 24 * g + 4 * j), want[j]) << g << "," << j;
    }
    const int skills[9] = {1, 0, 0, 1, 0, 0, 1, 0, 0};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(leInt(b, 859 + 4 * k), skills[k]);
    EXPECT_EQ(leInt(b, 895), 0);
    for (int k = 1; k < 14; ++k) EXPECT_EQ(leInt(b, 895 + 4 * k), -1);
    EXPECT_EQ(leInt(b, 1063), 0);
    for (int k = 1; k < 8; ++k) EXPECT_EQ(leInt(b, 1063 + 4 * k), -1);
    EXPECT_EQ(leInt(b, 1095), -1);
    EXPECT_EQ(leInt(b, 1099), -1);
    EXPECT_EQ(leInt(b, 1103), -2);
    EXPECT_EQ(leInt(b, 4422), 3);
    const int videos[15] = {0, 0, 0, 0, 0, 0, 5, 7, 10, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 15; ++k) EXPECT_EQ(leInt(b, 4430 + 4 * k), videos[k]);
}

// Every prefix of a valid file loads; fields before the cut take the file's values,
// fields from the cut on (including a field cut in half) keep their first-run values.
TEST_F(SaveFile, EveryTruncationKeepsFirstRunValuesPastTheCut) {
    fillDistinct();
    ASSERT_TRUE(uiRms::writeRMS());
    const std::string full = readFile(savePath());
    ASSERT_EQ(full.size(), 11691u);
    std::vector<int> original = snapshot();
    const std::vector<Slot> slots = layout();
    // Longest first: each step only cuts the file one byte shorter.
    for (size_t len = full.size() + 1; len-- > 0;) {
        ASSERT_EQ(truncate(savePath().c_str(), static_cast<off_t>(len)), 0);
        uiData::resetForTests();
        // Sets up the first-run values by hand, because getInstance would read the file at once
        // and leave nothing to compare with.
        uiData::curCoin = 10;
        uiData::setUnusedBlockValues();
        std::vector<int> firstRun = snapshot();
        uiRms::readRMS();
        size_t i = 0;
        for (const Slot& s : slots)
            for (int k = 0; k < s.count; ++k, ++i) {
                // An element counts as present only if its last byte is. With 35 bytes, highScore
                // ends at 33 and is taken from the file, while curCoin ends at 37 and keeps 10.
                size_t end = s.offset + (k + 1) * s.elemBytes();
                int want = end <= len ? original[i] : firstRun[i];
                ASSERT_EQ(s.get(k), want) << s.name << "[" << k << "] with " << len << " bytes";
            }
        // The message must appear for every shorter length and must not appear for the full one.
        ASSERT_EQ(logged("the save file is " + std::to_string(len) + " bytes"), len < full.size()) << len;
        logs_.clear();
    }
}

TEST_F(SaveFile, EmptyFileKeepsTheFirstRunValuesAndSaysSo) {
    writeFile(savePath(), "");
    uiData::getInstance();
    EXPECT_EQ(uiData::curCoin, 10);
    EXPECT_EQ(uiData::curZuan, 25);
    EXPECT_EQ(uiData::curThemeID, 3);
    EXPECT_EQ(uiData::themeVideoInfo[6], 5);
    EXPECT_EQ(uiData::themeVideoInfo[8], 10);
    // An empty file still opens, unlike a missing one, which logs "file isNULL"; the length
    // message is what tells the two apart from a normal load.
    EXPECT_TRUE(logged("file isOK"));
    EXPECT_TRUE(logged("the save file is 0 bytes, not 11691"));
}

TEST_F(SaveFile, OutOfRangeValuesAreMadeSafeAndLogged) {
    fillDistinct();
    ASSERT_TRUE(uiRms::writeRMS());
    const std::string good = readFile(savePath());
    struct Case {
        size_t offset;
        int32_t bad;
        // A lambda without captures converts to a plain function pointer; it reads the field when
        // called, after the load, not when the table is built.
        int (*field)();
        int safe;
        const char* logPart;
    };
    // 2 * 25 + 1 * 5 + 3 = 58 cells come before this one, so the offset is 1122 + 4 * 174 = 1818.
    const size_t cell0 = 1122 + 4 * (3 * (5 * 5 * 2 + 5 * 1 + 3));  // mapSaveInfo[2][1][3][0]
    // Ids outside their range fall back to a default: mode 11 becomes 0, theme 9 becomes 3.
    // Amounts go to the nearest end instead: 61 moves become 60, -5 coins become 0. On the boards
    // -1 is still a valid value id, so the lowest bad one is -2. A lastAllDays in the future is
    // lowered to today; 738945 is 1 March 2024, so that row relies on the clock showing this date.
    const Case cases[] = {
        {11239, 11, [] { return uiData::curModeID; }, 0, "curModeID 11"},
        {11239, -1, [] { return uiData::curModeID; }, 0, "curModeID -1"},
        {4422, 9, [] { return uiData::curThemeID; }, 3, "curThemeID 9"},
        {4422, INT32_MIN, [] { return uiData::curThemeID; }, 3, "curThemeID"},
        {11134, 22, [] { return uiData::curTaskID; }, 0, "curTaskID 22"},
        {11226, 25, [] { return uiData::curWordID; }, 0, "curWordID 25"},
        {11230, 6, [] { return uiData::curWordGetCount; }, 0, "curWordGetCount 6"},
        {11230, -1, [] { return uiData::curWordGetCount; }, 0, "curWordGetCount -1"},
        {1107, 99, [] { return uiData::bestNumID; }, 0, "bestNumID 99"},
        {11243 + 4 * 3, -5, [] { return uiData::modesBest[3]; }, 0, "modesBest"},
        {4490 + 4 * 4, 7, [] { return uiData::undoNum[4]; }, 0, "undoNum"},
        {cell0, 15, [] { return uiData::mapSaveInfo[2][1][3][0]; }, 1, "mapSaveInfo with a value id"},
        {cell0, -2, [] { return uiData::mapSaveInfo[2][1][3][0]; }, 1, "mapSaveInfo with a value id"},
        {cell0 + 4, 28, [] { return uiData::mapSaveInfo[2][1][3][1]; }, 0, "mapSaveInfo with an add-on id"},
        {4534 + 4, -1, [] { return uiData::undoMapSaveInfo_1[0][0][0][1]; }, 0, "undoMapSaveInfo_1"},
        {7834 + 4 * 3 * 274, 1000, [] { return uiData::undoMapSaveInfo_2[10][4][4][0]; }, 1,
         "undoMapSaveInfo_2"},
        // Amounts and counters: held to the nearest end of their range.
        {33, -5, [] { return uiData::curCoin; }, 0, "curCoin -5"},
        {29, INT32_MIN, [] { return uiData::highScore; }, 0, "highScore"},
        {4 + 4 * 2, -1, [] { return uiData::scoreTop[2]; }, 0, "scoreTop"},
        {11138 + 4 * 0, 11, [] { return uiData::curTaskCount[0]; }, 10, "curTaskCount[0] 11"},
        {11138 + 4 * 21, -3, [] { return uiData::curTaskCount[21]; }, 0, "curTaskCount[21] -3"},
        {45, INT32_MAX, [] { return uiData::lastAllDays; }, 738945, "lastAllDays"},
        {11303, -9, [] { return uiDataTime::curdayWinCount; }, 0, "curdayWinCount"},
        {11451 + 4 * 3, -100, [] { return uiData::saveScore[3]; }, 0, "saveScore"},
        {11495 + 4 * 3, 61, [] { return uiData::saveLeftMoves[3]; }, 60, "saveLeftMoves"},
        {11539 + 4 * 5, 120001, [] { return uiData::saveLeftTimeMs[5]; }, 120000, "saveLeftTimeMs"},
        // Videos to go: 0 .. the fresh count of the theme; the slots past theme 8 stay 0.
        {4430 + 4 * 6, -3, [] { return uiData::themeVideoInfo[6]; }, 0, "themeVideoInfo[6] -3"},
        {4430 + 4 * 8, 11, [] { return uiData::themeVideoInfo[8]; }, 10, "themeVideoInfo[8] 11"},
        {4430 + 4 * 2, 1, [] { return uiData::themeVideoInfo[2]; }, 0, "themeVideoInfo[2] 1"},
        {4430 + 4 * 9, 4, [] { return uiData::themeVideoInfo[9]; }, 0, "themeVideoInfo[9] 4"},
        // The video cool-down: 0 .. the 5 seconds a screen sets.
        {4426, INT32_MAX, [] { return uiData::getTimeVideoDelayS(); }, 5, "timeVideoDelayS 2147483647"},
        {4426, -7, [] { return uiData::getTimeVideoDelayS(); }, 0, "timeVideoDelayS -7"},
    };
    for (const Case& c : cases) {
        // Each case starts again from the good file, so exactly one int is wrong at a time.
        std::string bytes = good;
        putInt(bytes, c.offset, c.bad);
        writeFile(savePath(), bytes);
        uiData::resetForTests();
        logs_.clear();
        uiRms::readRMS();
        EXPECT_EQ(c.field(), c.safe) << c.logPart << " (" << c.bad << ")";
        EXPECT_TRUE(logged(c.logPart)) << c.logPart;
        // Only the bad value changed.
        if (c.offset != 11287) {
            EXPECT_EQ(uiData::playGameCount, leInt(good, 11287));
        }
        EXPECT_EQ(uiData::curCoin, c.offset == 33 ? c.safe : leInt(good, 33));
    }
}

TEST_F(SaveFile, FlagBytesOtherThanZeroOrOneReadAsSet) {
    ASSERT_TRUE(uiRms::writeRMS());
    std::string bytes = readFile(savePath());
    // Byte 28 is firstRate and 1115 is IsSaveMapInfo[4]; these are the 2 bytes the log message
    // counts.
    bytes[28] = 7;
    bytes[1111 + 4] = static_cast<char>(0xff);
    writeFile(savePath(), bytes);
    uiRms::readRMS();
    EXPECT_TRUE(uiData::firstRate);
    EXPECT_TRUE(uiData::IsSaveMapInfo[4]);
    EXPECT_TRUE(logged("2 flag bytes"));
    // Saving writes the flag as a plain 1, so the odd byte does not live on in the file.
    ASSERT_TRUE(uiRms::writeRMS());
    EXPECT_EQ(readFile(savePath())[28], 1);
}

TEST_F(SaveFile, GarbageFilesOfAnySizeNeverCrash) {
    // The fixed seed gives the same garbage on every run, so a failure can be repeated.
    std::mt19937 gen(7);
    // The lengths cut the file inside the first int, right after the first flag and in the middle
    // of a board int, then hit the exact size and go past it.
    for (size_t len : {1u, 29u, 4000u, 11691u, 20000u}) {
        std::string bytes(len, '\0');
        for (char& ch : bytes) ch = static_cast<char>(gen());
        writeFile(savePath(), bytes);
        uiData::resetForTests();
        uiRms::readRMS();
        EXPECT_GE(uiData::curThemeID, 0);
        EXPECT_LT(uiData::curThemeID, 9);
        EXPECT_LT(uiData::curModeID, 11);
        EXPECT_GE(uiData::curWordGetCount, 0);
        EXPECT_LE(uiData::curWordGetCount, 5);
    }
}

TEST_F(SaveFile, FailedSaveKeepsThePreviousFile) {
    uiData::curCoin = 77;
    ASSERT_TRUE(uiRms::writeRMS());
    const std::string before = readFile(savePath());

    // No temporary file can be made (no descriptor left): nothing written, said clearly.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    // dup returns the lowest free descriptor number. With the limit set to that number, the next
    // open has nothing left to use: if the probe is 5, only 0 to 4 are allowed.
    int probe = dup(0);
    ASSERT_GE(probe, 0);
    close(probe);
    struct rlimit low = old;
    low.rlim_cur = static_cast<rlim_t>(probe);
    uiData::curCoin = 78;
    logs_.clear();
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    // The result is kept and checked later, so that the limit is restored first; readFile and the
    // rest of the process need descriptors again.
    const bool saved = uiRms::writeRMS();
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &old), 0);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(logged("file isNULL"));
    EXPECT_TRUE(logged("RecordStore: cannot save " + savePath()));
    EXPECT_EQ(readFile(savePath()), before);
    // A failed save does not roll back memory; the new amount is still there for a later attempt.
    EXPECT_EQ(uiData::curCoin, 78);

    // A write that went wrong half way: the old file stays, the partial one goes.
    FILE* f = RecordStore::openRecordStore(uiRms::RMS_NAME, RMS_WRITE);
    ASSERT_NE(f, nullptr);
    fputs("partial", f);
    // The false tells commit that the writing failed, so it must not put the temporary file in
    // place of the save.
    EXPECT_FALSE(RecordStore::commit(uiRms::RMS_NAME, f, false));
    EXPECT_TRUE(logged("the previous file is kept"));
    EXPECT_EQ(readFile(savePath()), before);
    for (const auto& e : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string(), "engine_ui_rms_db") << "a temporary file was left";
}

TEST_F(SaveFile, MissingFileKeepsFirstRunValues) {
    uiData::getInstance();
    EXPECT_TRUE(logged("file isNULL"));
    EXPECT_EQ(uiData::curCoin, 10);
}

// A save file that is there but cannot be read is not a first run: the game plays
// on first-run values and never writes over it, whatever it does in this run.
TEST_F(SaveFile, UnreadableSaveFileIsLeftByteIdentical) {
    uiData::curCoin = 4321;
    ASSERT_TRUE(uiRms::writeRMS());
    const std::string before = readFile(savePath());
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    // Too many open files: the next descriptor number is the limit.
    int probe = dup(0);
    ASSERT_GE(probe, 0);
    close(probe);
    struct rlimit low = old;
    low.rlim_cur = static_cast<rlim_t>(probe);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    // The reset and the load both run under the low limit, so the file exists but opening it
    // fails.
    uiData::resetForTests();
    uiData::getInstance();
    // Lifted before the attempts to save, which proves that they fail because saving is refused
    // and not for want of a descriptor.
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &old), 0);
    EXPECT_EQ(uiData::curCoin, 10);
    EXPECT_TRUE(uiRms::isSaveRefused());
    EXPECT_TRUE(logged("cannot read the save file " + savePath() + " (Too many open files)"));
    uiData::curCoin = 11;
    EXPECT_FALSE(uiRms::writeRMS());
    uiRms::saveOnBackground();
    EXPECT_TRUE(logged("not saving: " + savePath()));
    EXPECT_EQ(readFile(savePath()), before);
}

// A directory, a FIFO or a device in the save file's place: refused at once (a FIFO
// must not block the game), never replaced.
TEST_F(SaveFile, NonRegularFileInPlaceIsRefusedWithoutBlocking) {
    for (const char* kind : {"dir", "fifo"}) {
        SCOPED_TRACE(kind);
        uiData::resetForTests();
        logs_.clear();
        std::string k = kind;
        ASSERT_EQ(k == "dir" ? mkdir(savePath().c_str(), 0755) : mkfifo(savePath().c_str(), 0644), 0);
        std::atomic<bool> done{false};
        // Waits at most 500 * 10 ms = 5 seconds for the load to finish. Opening the FIFO for
        // writing releases a blocked reader, and O_NONBLOCK keeps the watchdog itself from hanging
        // if no reader is there.
        std::thread watchdog([&] {
            for (int i = 0; i < 500 && !done; ++i) usleep(10000);
            // Unblocks a reader stuck on the FIFO so the test fails instead of hanging.
            if (!done) close(open(savePath().c_str(), O_WRONLY | O_NONBLOCK));
        });
        uiData::getInstance();
        done = true;
        watchdog.join();
        EXPECT_TRUE(logged("not a regular file"));
        EXPECT_TRUE(logged("file isNULL"));
        EXPECT_FALSE(logged("file isOK"));
        EXPECT_EQ(uiData::curCoin, 10);
        EXPECT_EQ(uiData::curThemeID, 3);
        EXPECT_FALSE(uiRms::writeRMS());
        struct stat st;
        // Shows that neither the load nor the attempted save replaced the object with a regular
        // file.
        ASSERT_EQ(stat(savePath().c_str(), &st), 0);
        EXPECT_TRUE(k == "dir" ? S_ISDIR(st.st_mode) : S_ISFIFO(st.st_mode));
        // Clears the path for the next kind and, after the loop, for the symlink.
        ASSERT_EQ(k == "dir" ? rmdir(savePath().c_str()) : unlink(savePath().c_str()), 0);
    }
    // /dev/zero as the save file (a symlink to it) reads forever if let: refused too.
    ASSERT_EQ(symlink("/dev/zero", savePath().c_str()), 0);
    uiData::resetForTests();
    uiData::getInstance();
    EXPECT_EQ(uiData::curCoin, 10);
    EXPECT_TRUE(uiRms::isSaveRefused());
}

TEST_F(SaveFile, CoinsAndCountersSaturateAtTheTop) {
    uiData::curCoin = INT32_MAX;
    EXPECT_EQ(uiData::saturatedAdd(uiData::curCoin, 1), INT32_MAX);
    EXPECT_EQ(uiData::saturatedAdd(INT32_MIN, -1), INT32_MIN);
    // 5 + INT64_MAX does not fit in 64 bits either, so adding first and clamping afterwards would
    // not be enough.
    EXPECT_EQ(uiData::saturatedAdd(5, INT64_MAX), INT32_MAX);
    EXPECT_EQ(uiData::saturatedAdd(5, -3), 2);
}

TEST_F(SaveFile, RecordStoreNamesStayInTheWritableDirectory) {
    EXPECT_EQ(RecordStore::pathFor("engine_ui_rms"),
              eng::FileUtils::getInstance().getWritablePath() + "engine_ui_rms_db");
    // Unusable names give an empty path: one that climbs out of the directory, an empty one and a
    // null pointer.
    EXPECT_EQ(RecordStore::pathFor("../x"), "");
    EXPECT_EQ(RecordStore::pathFor(""), "");
    EXPECT_EQ(RecordStore::pathFor(nullptr), "");
    EXPECT_EQ(RecordStore::openRecordStore("a/b", RMS_WRITE), nullptr);
    EXPECT_TRUE(logged("refusing record store name"));
}

TEST_F(SaveFile, BackgroundSavesOnlyAfterTheStoreReadTheFile) {
    uiData::curCoin = 5;
    ASSERT_TRUE(uiRms::writeRMS());
    const std::string before = readFile(savePath());
    uiData::resetForTests();  // a new process, still on the splash screen
    // Memory holds no loaded values yet, so a save at this point would replace the player's 5
    // coins.
    uiRms::saveOnBackground();
    EXPECT_EQ(readFile(savePath()), before);
    EXPECT_TRUE(logged("nothing saved"));

    uiData::getInstance();
    EXPECT_EQ(uiData::curCoin, 5);
    uiData::curCoin = 6;
    // A score is running, yet the background save must not mark a game as saved: the 11 flags from
    // 1111 on stay 0.
    uiData::curScore = 900;
    uiRms::saveOnBackground();
    std::string after = readFile(savePath());
    ASSERT_EQ(after.size(), 11691u);
    EXPECT_EQ(leInt(after, 33), 6);
    for (int m = 0; m < 11; ++m) EXPECT_EQ(after[1111 + m], 0) << "mode " << m << " marked saved";
}

// A child saves in a loop and is killed at random moments: the file is always a
// whole save, old or new, never a mixture or a short file.
TEST_F(SaveFile, KilledWhileSavingLeavesAWholeFile) {
    uiData::curCoin = 1;
    // The same number is stored at offsets 33 and 11287, near the two ends of the file, so a file
    // made of two saves shows two different values.
    uiData::playGameCount = 1;
    ASSERT_TRUE(uiRms::writeRMS());
    std::mt19937 gen(12345);
    int lastSeen = 1;
    for (int round = 1; round <= 30; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child needs no log of its endless saves. It never leaves the loop below, so it
            // cannot go on to run the parent's tests.
            eng::setLogSink([](const std::string&) {});
            for (int i = 1;; ++i) {
                // The number carries its origin: save 17 of round 3 writes 3000017, which the
                // parent splits again with / and %.
                uiData::curCoin = round * 1000000 + i;
                uiData::playGameCount = uiData::curCoin;
                uiRms::writeRMS();
            }
        }
        // The delay may be 0, in which case the child can die before its first save is complete.
        usleep(std::uniform_int_distribution<int>(0, 30000)(gen));
        kill(pid, SIGKILL);
        int status = 0;
        // Once the child has been reaped nothing else writes the file, so the parent reads a
        // settled state.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));

        std::string b = readFile(savePath());
        ASSERT_EQ(b.size(), 11691u) << "round " << round;
        int coin = leInt(b, 33);
        EXPECT_EQ(leInt(b, 11287), coin) << "a save mixed two states, round " << round;
        bool fromThisRound = coin / 1000000 == round && coin % 1000000 > 0;
        // Either the kill came before a save was finished and the last value is still there, or
        // the value belongs to this round; anything older or unknown fails.
        EXPECT_TRUE(coin == lastSeen || fromThisRound) << "coin " << coin << " in round " << round;
        lastSeen = coin;
    }
}

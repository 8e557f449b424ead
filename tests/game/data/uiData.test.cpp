/*
 * Exercises the life of the player data: values before creation, first-run values, saving and
 * loading, best scores, and the counters shared with a clock thread. Resetting the store while
 * keeping the temp directory stands in for a restart, so whatever survives must have come from the
 * save file. The last test expands the field list as a macro to check saving and resetting field
 * by field.
 */
#include <atomic>
#include <thread>
#include <type_traits>

#include "game/data/uiToolsDate.h"
#include "tests/game/data/DataFixture.h"

class PlayerData : public DataTest {};

TEST_F(PlayerData, ProcessStartValuesBeforeTheStoreExists) {
    // The fixture only resets the store, so getInstance has not run yet. Coins are 0 here but 10
    // after creation, so the first-run amount is not part of the static start values.
    EXPECT_FALSE(uiData::isCreated());
    EXPECT_EQ(uiData::curCoin, 0);
    EXPECT_EQ(uiData::curThemeID, 3);
    EXPECT_EQ(uiData::mobile_Screen_Width, 1280);
    EXPECT_EQ(uiData::mobile_Screen_Height, 720);
    EXPECT_EQ(uiData::themeVideoInfo[8], 10);
    EXPECT_EQ(uiDataTime::onLineSecond.load(), 3600);
}

TEST_F(PlayerData, FirstRunValues) {
    // The temp directory is new, so creation finds no save file and takes the first-run path; the
    // log check at the end confirms it.
    uiData* a = uiData::getInstance();
    EXPECT_EQ(uiData::getInstance(), a);
    EXPECT_TRUE(uiData::isCreated());
    EXPECT_EQ(uiData::getCoins(), 10);
    EXPECT_EQ(uiData::curZuan, 25);
    EXPECT_EQ(uiData::curThemeID, 3);
    const int videos[15] = {0, 0, 0, 0, 0, 0, 5, 7, 10, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 15; ++k) EXPECT_EQ(uiData::themeVideoInfo[k], videos[k]) << k;
    for (int m = 0; m < uiData::MODE_SLOTS; ++m) EXPECT_FALSE(uiData::IsSaveMapInfo[m]) << m;
    EXPECT_EQ(uiData::highScore, 0);
    EXPECT_EQ(uiData::curTaskID, 0);
    EXPECT_EQ(uiData::getTaskMaxCount(uiData::curTaskID), 10);
    EXPECT_EQ(std::string(uiData::WordsTask[uiData::curWordID], 5), "HAPPY");
    // The gift box is due: day 0 is before today.
    int today = uiToolsDate::GetAbsDays(uiToolsDate::getcurrTime());
    EXPECT_LT(uiData::lastAllDays, today);
    EXPECT_EQ(uiDataTime::firstLoginAllDays, today);
    EXPECT_TRUE(logged("file isNULL"));
}

TEST_F(PlayerData, ASaveFileReplacesEverySavedFieldEvenWithZero) {
    uiData::getInstance();
    // These fields are set to 0 because their first-run values are not: 10 coins, theme 3 and 5
    // videos. A load that took 0 for missing would bring those values back.
    uiData::curCoin = 0;
    uiData::curThemeID = 0;
    uiData::themeVideoInfo[6] = 0;
    uiData::IsSaveMapInfo[2] = true;
    uiData::mapSaveInfo[2][4][4][0] = 11;
    ASSERT_TRUE(uiRms::writeRMS());
    // Clears the values in memory but leaves the file on disk, so the next getInstance has to load
    // it.
    uiData::resetForTests();
    uiData::getInstance();
    EXPECT_EQ(uiData::curCoin, 0);
    EXPECT_EQ(uiData::curThemeID, 0);
    EXPECT_EQ(uiData::themeVideoInfo[6], 0);
    // Left untouched above, so it shows that an unchanged field also survives the round trip.
    EXPECT_EQ(uiData::curZuan, 25);
    EXPECT_TRUE(uiData::IsSaveMapInfo[2]);
    EXPECT_EQ(uiData::mapSaveInfo[2][4][4][0], 11);
}

TEST_F(PlayerData, ScoreTopTakesEachNewBestOnce) {
    struct Step {
        int highScore;
        std::vector<int> top;
    };
    // Steps build on each other, as the list is not cleared between them. A repeated 100 or 700
    // must not be inserted twice; a new best goes to the front and shifts the rest down by one.
    const Step steps[] = {
        {0, {0, 0, 0, 0, 0, 0}},
        {100, {100, 0, 0, 0, 0, 0}},
        {100, {100, 0, 0, 0, 0, 0}},
        {250, {250, 100, 0, 0, 0, 0}},
        {300, {300, 250, 100, 0, 0, 0}},
        {400, {400, 300, 250, 100, 0, 0}},
        {500, {500, 400, 300, 250, 100, 0}},
        {600, {600, 500, 400, 300, 250, 100}},
        {700, {700, 600, 500, 400, 300, 250}},  // the oldest entry drops off
        {700, {700, 600, 500, 400, 300, 250}},
    };
    for (const Step& s : steps) {
        uiData::highScore = s.highScore;
        uiData::updateScoreTop();
        EXPECT_EQ(std::vector<int>(uiData::scoreTop, uiData::scoreTop + 6), s.top) << s.highScore;
    }
}

TEST_F(PlayerData, BestTileRaisesGlobalAndModeBest) {
    // In mode 2 the later 3 must not lower the 5. The two calls with 9 raise the global best,
    // while slots 0 and 10 must stay 0, showing that neither bad mode was redirected to an end
    // slot.
    uiData::updateBestNum(5, 2);
    uiData::updateBestNum(3, 2);
    uiData::updateBestNum(7, 4);
    uiData::updateBestNum(9, -1);  // no mode: only the global best
    uiData::updateBestNum(9, 11);  // no such slot
    EXPECT_EQ(uiData::bestNumID, 9);
    EXPECT_EQ(uiData::modesBest[2], 5);
    EXPECT_EQ(uiData::modesBest[4], 7);
    EXPECT_EQ(uiData::modesBest[0], 0);
    EXPECT_EQ(uiData::modesBest[10], 0);
}

TEST_F(PlayerData, ClockCountersTick) {
    // The countdown stops at 0, and a negative start is lifted to 0 rather than counted further
    // down: -3 gives 0, not -4.
    const int starts[] = {5, 2, 1, 0, -3};
    const int after[] = {4, 1, 0, 0, 0};
    for (int k = 0; k < 5; ++k) {
        uiData::setTimeVideoDelayS(starts[k]);
        uiData::tickTimeVideoDelayS();
        EXPECT_EQ(uiData::getTimeVideoDelayS(), after[k]) << starts[k];
    }
    // This counter runs the other way, up by one for each tick.
    uiData::setTimeBackGround(90);
    uiData::tickTimeBackGround();
    EXPECT_EQ(uiData::timeBackGround, 91);
}

// The clock thread ticks while the main thread saves and reads: no tick is lost
// and nothing tears (run under TSan to see the races that are not there).
TEST_F(PlayerData, ClockThreadAndSavesShareCountersSafely) {
    uiData::getInstance();
    // Starting well above the 20000 ticks keeps the countdown off its floor of 0, where lost ticks
    // would not show. The exact end value is 100000 - 20000 = 80000.
    uiData::setTimeVideoDelayS(100000);
    uiDataTime::onLineDragonSecond.store(100000);
    const int ticks = 20000;
    std::thread clock([&] {
        for (int k = 0; k < ticks; ++k) {
            uiDataTime::updataTimeSecond();
            uiData::tickTimeVideoDelayS();
            uiData::tickTimeBackGround();
        }
    });
    for (int k = 0; k < 20; ++k) {
        ASSERT_TRUE(uiRms::writeRMS());
        (void)(uiData::timeVideoDelayS > 0);
    }
    // The totals are exact only once the thread has finished, so the join must come before the
    // checks.
    clock.join();
    EXPECT_EQ(uiData::getTimeVideoDelayS(), 100000 - ticks);
    EXPECT_EQ(uiData::getTimeBackGround(), ticks);
    EXPECT_EQ(uiDataTime::onLineDragonSecond.load(), 100000 - ticks);
}

namespace {
// Arrays cannot be compared by value with ==, so each call peels off one dimension and recurses
// until it reaches single elements. Atomics are compared through their loaded values. if constexpr
// is needed because the branches for other types need not compile for T.
template <class T>
bool atStart(const T& f, const T& start) {
    if constexpr (std::is_array_v<T>) {
        for (size_t k = 0; k < std::extent_v<T>; ++k)
            if (!atStart(f[k], start[k])) return false;
        return true;
    } else if constexpr (std::is_same_v<T, std::atomic<int32_t>>) {
        return f.load() == start.load();
    } else {
        return f == start;
    }
}
}  // namespace

// Walks the field list itself: a field added to it is covered here without a word more.
TEST_F(PlayerData, EveryFieldWithASlotReachesTheSaveFileAndResetBringsEveryFieldBack) {
    using namespace uiDataField;
    // Baseline taken from a freshly reset store; any field that changes the bytes is compared
    // against it.
    const std::string atStartBytes = uiRms::saveToBytes();
    ASSERT_EQ(atStartBytes.size(), static_cast<size_t>(uiRms::FILE_BYTES));
// Resetting before the fill means a difference from the baseline can come only from this one
// field. It must appear exactly when the field has a slot and its element type is not const;
// remove_all_extents looks through array dimensions to find that type. The start value is taken as
// variadic arguments because the commas in a braced initializer would otherwise split it.
#define UIDATA_CHANGE(type, name, dims, first, slot, ...)                                            \
    {                                                                                                \
        uiData::resetForTests();                                                                     \
        fill(uiData::name, 1);                                                                       \
        const bool saved = (slot) != NOT_SAVED && !std::is_const_v<std::remove_all_extents_t<type>>; \
        EXPECT_EQ(uiRms::saveToBytes() != atStartBytes, saved)                                       \
            << #name << (saved ? " is not in the file" : " is saved");                               \
        uiData::resetForTests();                                                                     \
        using T = std::remove_reference_t<decltype(uiData::name)>;                                   \
        static const T start = __VA_ARGS__;                                                          \
        EXPECT_TRUE(atStart(uiData::name, start)) << #name " is not back at its start value";        \
    }
    // The list expands the macro once for each entry, so the macro's parameters must keep the
    // order the list uses.
    UIDATA_FIELDS(UIDATA_CHANGE)
#undef UIDATA_CHANGE
}

/*
 * Checks how dates turn into day numbers and how a start of the game updates the saved day counts,
 * counters and countdowns. Several tests fix the engine clock with setNow, plant values in the
 * static fields of uiDataTime, run initAfterReadRms and compare the fields afterwards. Those
 * fields are shared by the whole process, so tests that plant values case by case call
 * uiData::resetForTests before each one. The last two tests go through a real file.
 */
#include <cstdint>

#include "game/data/uiToolsDate.h"
#include "tests/game/data/DataFixture.h"

class Calendar : public DataTest {};

TEST_F(Calendar, AbsoluteDayNumbers) {
    struct Case {
        int y, m, d, days;
    };
    // Day numbers count the days gone by since 1 January of year 1, which is day 0, so 31 December
    // of that year is 364. 28 February and 1 March 1900 are neighbours, 693653 and 693654, because
    // a century year not divisible by 400 has no leap day.
    const Case cases[] = {
        {1, 1, 1, 0},         {1, 12, 31, 364},      {1970, 1, 1, 719162}, {1900, 2, 28, 693653},
        {1900, 3, 1, 693654}, {2000, 2, 29, 730178}, {2024, 1, 1, 738885}, {2026, 12, 31, 739980},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uiToolsDate::GetAbsDays(c.y, c.m, c.d), c.days) << c.y << "-" << c.m << "-" << c.d;

    struct Pair {
        int y1, m1, d1, y2, m2, d2, gap;
    };
    // The gaps pin down the leap rules from both sides: 28 February to 1 March is 2 days in 2000
    // but 1 day in 1900 and 2023, and a whole year is 366 days from 2024 but 365 from 2100.
    const Pair pairs[] = {
        {2024, 2, 29, 2024, 3, 1, 1},  {2023, 2, 28, 2023, 3, 1, 1},  {1900, 2, 28, 1900, 3, 1, 1},
        {2000, 2, 28, 2000, 3, 1, 2},  {2023, 12, 31, 2024, 1, 1, 1}, {2024, 1, 1, 2025, 1, 1, 366},
        {2100, 1, 1, 2101, 1, 1, 365},
    };
    for (const Pair& p : pairs)
        EXPECT_EQ(uiToolsDate::GetAbsDays(p.y2, p.m2, p.d2) - uiToolsDate::GetAbsDays(p.y1, p.m1, p.d1),
                  p.gap)
            << p.y1 << "-" << p.m1 << "-" << p.d1;
}

TEST_F(Calendar, LocalTimeComesFromTheEngineClock) {
    setNow("2024-02-29T23:59:58");
    MyDate d = uiToolsDate::getcurrTime();
    EXPECT_EQ(d.year, 2024);
    EXPECT_EQ(d.month, 2);
    EXPECT_EQ(d.day, 29);
    EXPECT_EQ(d.hour, 23);
    EXPECT_EQ(d.minute, 59);
    EXPECT_EQ(d.second, 58);
    // Counted from 0: 31 days of January plus 28 earlier days of February.
    EXPECT_EQ(d.dayOfYear, 59);
    EXPECT_EQ(uiToolsDate::GetAbsSecs(d), 86398);
    uiToolsDate::getNextDayId();
    EXPECT_EQ(uiData::lastAllDays, uiToolsDate::GetAbsDays(2024, 2, 29));
}

TEST_F(Calendar, FirstStartRecordsToday) {
    setNow("2024-03-01T10:00:00");
    // Planted so that the 0 expected below proves that a first start clears it.
    uiDataTime::curdayLoginCount = 4;
    uiDataTime::initAfterReadRms();
    int today = uiToolsDate::GetAbsDays(2024, 3, 1);
    EXPECT_EQ(uiDataTime::firstLoginAllDays, today);
    EXPECT_EQ(uiDataTime::last7AllDays, today);
    EXPECT_EQ(uiDataTime::last28AllDays, today);
    EXPECT_EQ(uiDataTime::lastLoginAllDays, today);
    EXPECT_EQ(uiDataTime::lastOnlineSecs, 36000);
    EXPECT_EQ(uiDataTime::installDays, 0);
    EXPECT_EQ(uiDataTime::curdayLoginCount, 0);
    EXPECT_EQ(uiDataTime::onLineSecond.load(), 3600);
    EXPECT_EQ(uiDataTime::onLineAccSecond.load(), 0);
}

// A player who first started on 10 Jan and last started on 20 Jan starts again.
TEST_F(Calendar, LaterStartsFollowTheLocalDate) {
    struct Case {
        const char* now;
        int installDays, lastLogin, loginCount, interval, winCount;
    };
    const int first = uiToolsDate::GetAbsDays(2024, 1, 10);
    const int last = uiToolsDate::GetAbsDays(2024, 1, 20);
    // installDays is today minus the first day, so 1 February gives 22, and intervalLoginDays is
    // today minus the last start, 12. Only a date later than the last start clears the counts of
    // the day; otherwise the login count goes from 2 to 3 and the wins stay 4. On 5 January the
    // difference would be -5, so the old 10 is kept.
    const Case cases[] = {
        {"2024-01-20T23:00:00", 10, last, 3, 0, 4},      // same day again
        {"2024-01-21T00:00:01", 11, last + 1, 0, 1, 0},  // a new day, however few hours later
        {"2024-02-01T09:00:00", 22, last + 12, 0, 12, 0},
        {"2024-01-15T09:00:00", 5, last, 3, 0, 4},   // clock set back: installDays lowered
        {"2024-01-05T09:00:00", 10, last, 3, 0, 4},  // back before the first start: unchanged
    };
    for (const Case& c : cases) {
        uiData::resetForTests();
        setNow(c.now);
        uiDataTime::firstLoginAllDays = first;
        uiDataTime::installDays = 10;
        uiDataTime::lastLoginAllDays = last;
        uiDataTime::curdayLoginCount = 2;
        uiDataTime::curdayWinCount = 4;
        uiDataTime::last7AllDays = first;
        uiDataTime::initAfterReadRms();
        EXPECT_EQ(uiDataTime::installDays, c.installDays) << c.now;
        EXPECT_EQ(uiDataTime::lastLoginAllDays, c.lastLogin) << c.now;
        EXPECT_EQ(uiDataTime::curdayLoginCount, c.loginCount) << c.now;
        EXPECT_EQ(uiDataTime::intervalLoginDays, c.interval) << c.now;
        EXPECT_EQ(uiDataTime::curdayWinCount, c.winCount) << c.now;
        EXPECT_EQ(uiDataTime::firstLoginAllDays, first) << c.now;
        EXPECT_EQ(uiDataTime::last7AllDays, first) << c.now;
    }
}

TEST_F(Calendar, CountdownsSpendTheTimeSinceTheLastSave) {
    struct Case {
        int lastSecs, nowSecs, online, acc, wantOnline, wantAcc;
    };
    // The time gone by is nowSecs - lastSecs and is taken off both countdowns: 300 seconds turn
    // 1000 into 700. In the third row it is -2000, so 3000 grows to 5000 and is capped at 3600,
    // while 500 becomes 2500. The caps differ: 3600 for onLineSecond, 86400 for onLineAccSecond.
    const Case cases[] = {
        {100, 400, 1000, 1000, 700, 700},
        {100, 400, 200, 100000, 0, 86400},    // floor at 0, cap at one day
        {3000, 1000, 3000, 500, 3600, 2500},  // saved later in the day than now: time "comes back"
        {0, 86399, 5, 5, 0, 0},
    };
    for (const Case& c : cases) {
        uiData::resetForTests();
        char now[32];
        snprintf(now, sizeof now, "2024-05-05T%02d:%02d:%02d", c.nowSecs / 3600, c.nowSecs / 60 % 60,
                 c.nowSecs % 60);
        setNow(now);
        uiDataTime::firstLoginAllDays = 1;
        uiDataTime::lastLoginAllDays = 1;
        uiDataTime::lastOnlineSecs = c.lastSecs;
        uiDataTime::onLineSecond.store(c.online);
        uiDataTime::onLineAccSecond.store(c.acc);
        uiDataTime::initAfterReadRms();
        EXPECT_EQ(uiDataTime::onLineSecond.load(), c.wantOnline) << now;
        EXPECT_EQ(uiDataTime::onLineAccSecond.load(), c.wantAcc) << now;
    }
}

// Day numbers and times come from a file that may hold anything: no wrap-around.
TEST_F(Calendar, ExtremeSavedValuesSaturateInsteadOfWrapping) {
    setNow("2024-05-05T12:00:00");
    // Today minus this value is more than INT32_MAX, so installDays must stop there. The seconds
    // overflow too: 43200 - INT32_MIN is 2147526848, which takes both countdowns below 0 and so to
    // the floor.
    uiDataTime::firstLoginAllDays = INT32_MIN + 1;
    uiDataTime::lastLoginAllDays = INT32_MIN;
    uiDataTime::lastOnlineSecs = INT32_MIN;
    uiDataTime::onLineSecond.store(INT32_MAX);
    uiDataTime::onLineAccSecond.store(INT32_MAX);
    uiDataTime::initAfterReadRms();
    EXPECT_EQ(uiDataTime::installDays, INT32_MAX);
    EXPECT_EQ(uiDataTime::intervalLoginDays, INT32_MAX);
    EXPECT_EQ(uiDataTime::lastLoginAllDays, uiToolsDate::GetAbsDays(2024, 5, 5));
    EXPECT_EQ(uiDataTime::onLineSecond.load(), 0);
    EXPECT_EQ(uiDataTime::onLineAccSecond.load(), 0);

    uiData::resetForTests();
    uiDataTime::firstLoginAllDays = 1;
    // A last start in the future is not a new day, so the login count would go up by one; at
    // INT32_MAX it has to stay put.
    uiDataTime::lastLoginAllDays = INT32_MAX;
    uiDataTime::curdayLoginCount = INT32_MAX;
    uiDataTime::lastOnlineSecs = INT32_MAX;
    uiDataTime::onLineSecond.store(5);
    uiDataTime::initAfterReadRms();
    EXPECT_EQ(uiDataTime::curdayLoginCount, INT32_MAX);
    EXPECT_EQ(uiDataTime::lastLoginAllDays, INT32_MAX);
    EXPECT_EQ(uiDataTime::onLineSecond.load(), 3600);

    EXPECT_EQ(uiToolsDate::GetAbsDays(INT32_MAX, 12, 31), INT32_MAX);
    EXPECT_EQ(uiToolsDate::GetAbsDays(INT32_MIN, 1, 1), INT32_MIN);
    EXPECT_EQ(uiToolsDate::GetAbsDays(2024, 1, INT32_MAX), INT32_MAX);
}

TEST_F(Calendar, OneSecondTickNeverGoesBelowZero) {
    uiDataTime::onLineSecond.store(3);
    uiDataTime::onLineAccSecond.store(1);
    uiDataTime::onLineDragonSecond.store(0);
    uiDataTime::updataTimeSecond();
    EXPECT_EQ(uiDataTime::onLineSecond.load(), 2);
    EXPECT_EQ(uiDataTime::onLineAccSecond.load(), 0);
    EXPECT_EQ(uiDataTime::onLineDragonSecond.load(), 0);
}

TEST_F(Calendar, SaveRecordsTheTimeOfDayAndStartingTwiceCountsOnce) {
    setNow("2024-03-01T08:00:00");
    uiData::getInstance();
    EXPECT_EQ(uiDataTime::curdayLoginCount, 0);
    setNow("2024-03-01T09:30:05");
    ASSERT_TRUE(uiRms::writeRMS());
    EXPECT_EQ(uiDataTime::lastOnlineSecs, 9 * 3600 + 30 * 60 + 5);
    // Drops the values in memory, so the second getInstance has to take them from the file. The
    // date is still the same, hence a login count of 1.
    uiData::resetForTests();
    uiData::getInstance();
    EXPECT_EQ(uiDataTime::curdayLoginCount, 1);
    EXPECT_EQ(uiDataTime::installDays, 0);
    EXPECT_EQ(uiDataTime::lastLoginAllDays, uiToolsDate::GetAbsDays(2024, 3, 1));
}

TEST_F(Calendar, BlockIs160BytesWithZeroReserve) {
    char tmpl[] = "/tmp/pairlink_cal_XXXXXX";
    int fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    FILE* f = fdopen(fd, "w+b");
    uiDataTime::pickCount = 42;
    uiDataTime::installDays = -7;
    ASSERT_TRUE(uiDataTime::writeRMS(f));
    EXPECT_EQ(ftell(f), 160);
    fclose(f);
    std::string b = readFile(tmpl);
    unlink(tmpl);
    ASSERT_EQ(b.size(), 160u);
    EXPECT_EQ(intAt(b, 0), -7);
    EXPECT_EQ(intAt(b, 64), 42);
    // Seventeen four-byte ints fill bytes 0 to 67; the rest of the block is reserve and must be
    // written as zeros.
    for (size_t k = 68; k < 160; ++k) EXPECT_EQ(b[k], 0) << k;
}

// The player's calendar: first and latest start days, per-day counters and three
// countdowns that the clock thread runs down once a second. Stored as one
// 160-byte block of the save file.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>

// Local date and time; seven ints in this order.
struct MyDate {
    int year = 0;
    int month = 0;  // 1 .. 12
    int day = 0;    // 1 .. 31
    int hour = 0;   // 0 .. 23
    int minute = 0;
    int second = 0;
    int dayOfYear = 0;  // 0 .. 365
};

class uiDataTime {
public:
    static constexpr int BLOCK_BYTES = 160;
    static constexpr int RESERVED_INTS = 23;

    // Start-of-run update, right after the save file is read.
    static void initAfterReadRms();
    // lastOnlineSecs = seconds since local midnight now (before every save).
    static void recordTimeData();
    // The one-second tick (clock thread).
    static void updataTimeSecond();

    // The calendar block at the stream's current position. readRMS: a field past the
    // end of the data reads as 0. writeRMS: false when a write failed.
    static void readRMS(FILE* f);
    static bool writeRMS(FILE* f);

    static void resetForTests();

    static int firstLoginAllDays;
    static int installDays;
    static int lastLoginAllDays;
    static int intervalLoginDays;
    static int curdayLoginCount;
    static int curdayWinCount;
    static int curdayFailCount;
    static int curdayShowRateCount;
    static int rateShowAllCount;
    static int last7AllDays;
    static int last28AllDays;
    static int loginDays7;
    static int loginDays28;
    static int pickCount;
    static int lastOnlineSecs;
    // Shared with the clock thread.
    static std::atomic<int32_t> onLineSecond;
    static std::atomic<int32_t> onLineAccSecond;
    static std::atomic<int32_t> onLineDragonSecond;
};

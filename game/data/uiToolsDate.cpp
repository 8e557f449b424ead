#include "game/data/uiToolsDate.h"

#include <algorithm>
#include <cstdint>
#include <ctime>

#include "engine/base/Clock.h"
#include "game/data/uiData.h"

MyDate uiToolsDate::getcurrTime() {
    std::tm t = eng::Clock::get().localNow();
    MyDate d;
    d.year = t.tm_year + 1900;
    d.month = t.tm_mon + 1;
    d.day = t.tm_mday;
    d.hour = t.tm_hour;
    d.minute = t.tm_min;
    d.second = t.tm_sec;
    d.dayOfYear = t.tm_yday;
    return d;
}

int uiToolsDate::GetAbsDays(int year, int month, int day) {
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 64-bit: a clock far off (or a date from elsewhere) must not wrap; the result is held to the int range.
    const int64_t y = int64_t{year} - 1;
    int64_t n = 365 * y + y / 4 - y / 100 + y / 400;
    bool leap = year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
    // A month outside 1..12 only counts the months that exist.
    for (int m = 1; m < month && m <= 12; ++m) n += (m == 2 && leap) ? 29 : lengths[m - 1];
    n += int64_t{day} - 1;
    return static_cast<int>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

int uiToolsDate::GetAbsDays(const MyDate& date) { return GetAbsDays(date.year, date.month, date.day); }

int uiToolsDate::GetAbsSecs(const MyDate& date) { return (date.hour * 60 + date.minute) * 60 + date.second; }

void uiToolsDate::getNextDayId() { uiData::lastAllDays = GetAbsDays(getcurrTime()); }

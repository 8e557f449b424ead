/*
 * Checks that a manual clock can stand in for the process-wide one until it is reset, and that the
 * date parser takes one exact form and gives seconds in local time.
 */
#include "engine/base/Clock.h"

#include <gtest/gtest.h>

using namespace eng;

TEST(Clock, ManualClockReplacesTheProcessClockUntilReset) {
    auto manual = std::make_unique<ManualClock>(1'700'000'000'500);
    // m is used only until Clock::set(nullptr) below replaces the clock it points to.
    ManualClock* m = manual.get();
    Clock::set(std::move(manual));
    EXPECT_EQ(Clock::get().nowMillis(), 1'700'000'000'500);
    EXPECT_EQ(Clock::get().nowSeconds(), 1'700'000'000);
    // 500 ms left over plus 1500 ms makes two whole seconds, hence the step from ...000 to ...002.
    m->advanceMillis(1500);
    EXPECT_EQ(Clock::get().nowSeconds(), 1'700'000'002);
    int64_t t = 0;
    ASSERT_TRUE(parseLocalDateTime("2024-03-05T10:20:30", &t));
    // Parsing and localNow() both work in local time, so the fields match whatever zone the test
    // runs in.
    m->setMillis(t * 1000);
    std::tm lt = Clock::get().localNow();
    EXPECT_EQ(lt.tm_year, 124);
    EXPECT_EQ(lt.tm_mon, 2);
    EXPECT_EQ(lt.tm_mday, 5);
    EXPECT_EQ(lt.tm_hour, 10);
    EXPECT_EQ(lt.tm_min, 20);
    EXPECT_EQ(lt.tm_sec, 30);
    Clock::set(nullptr);
    EXPECT_GT(Clock::get().nowSeconds(), 1'600'000'000);
}

TEST(Clock, ParseLocalDateTimeAcceptsOnlyTheExactForm) {
    int64_t a = 0, b = 0;
    ASSERT_TRUE(parseLocalDateTime("2024-02-29T23:59:59", &a));  // leap day
    ASSERT_TRUE(parseLocalDateTime("2024-03-01T00:00:00", &b));
    EXPECT_EQ(b - a, 1);
    for (const char* bad :
         {"", "2024-02-30T10:00:00", "2023-02-29T10:00:00", "2024-13-01T10:00:00", "2024-00-10T10:00:00",
          "2024-01-01T24:00:00", "2024-01-01T10:60:00", "2024-01-01 10:00:00", "2024-1-01T10:00:00",
          "2024-01-01T10:00", "2024-01-01T10:00:00Z", " 2024-01-01T10:00:00", "2024-01-01T+1:00:00",
          "abcd-01-01T10:00:00"}) {
        // The 42 reveals whether a refused string still wrote to the result.
        int64_t out = 42;
        EXPECT_FALSE(parseLocalDateTime(bad, &out)) << bad;
        EXPECT_EQ(out, 42) << bad;
    }
    EXPECT_FALSE(parseLocalDateTime(nullptr, &a));
}

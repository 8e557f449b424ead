/*
 * Works out at each start how many days have passed since earlier starts, and keeps three
 * countdowns that tick on another thread. The state is static and moves to and from the save file
 * through one shared walk, so reading and writing use the same layout. The order of calls matters:
 * readRMS fills the fields, initAfterReadRms then compares them with the clock, and recordTimeData
 * must run before writeRMS so that the next start has a fresh time to subtract from.
 */
#include "game/data/uiDataTime.h"

#include <algorithm>
#include <cstdint>

#include "game/data/RmsIo.h"
#include "game/data/uiToolsDate.h"

int uiDataTime::firstLoginAllDays = 0;
int uiDataTime::installDays = 0;
int uiDataTime::lastLoginAllDays = 0;
// Not part of the saved block: it is 0 in a new process until a start on a later day sets it.
int uiDataTime::intervalLoginDays = 0;
int uiDataTime::curdayLoginCount = 0;
int uiDataTime::curdayWinCount = 0;
int uiDataTime::curdayFailCount = 0;
int uiDataTime::curdayShowRateCount = 0;
int uiDataTime::rateShowAllCount = 0;
int uiDataTime::last7AllDays = 0;
int uiDataTime::last28AllDays = 0;
int uiDataTime::loginDays7 = 0;
int uiDataTime::loginDays28 = 0;
int uiDataTime::pickCount = 0;
int uiDataTime::lastOnlineSecs = 0;
std::atomic<int32_t> uiDataTime::onLineSecond{3600};
std::atomic<int32_t> uiDataTime::onLineAccSecond{0};
std::atomic<int32_t> uiDataTime::onLineDragonSecond{0};

namespace {

// The call order is the file layout. 17 stored values plus 23 reserved ints make 40 ints, the 160
// bytes of BLOCK_BYTES, so a new field must go after pickCount and take its place from
// RESERVED_INTS, or everything behind it shifts.
template <class V>
void walkBlock(V& v) {
    v.i(uiDataTime::installDays);
    v.i(uiDataTime::lastLoginAllDays);
    v.i(uiDataTime::curdayLoginCount);
    v.i(uiDataTime::curdayWinCount);
    v.i(uiDataTime::curdayFailCount);
    v.i(uiDataTime::rateShowAllCount);
    v.i(uiDataTime::curdayShowRateCount);
    v.i(uiDataTime::loginDays7);
    v.i(uiDataTime::firstLoginAllDays);
    v.i(uiDataTime::last7AllDays);
    v.i(uiDataTime::loginDays28);
    v.i(uiDataTime::last28AllDays);
    v.i(uiDataTime::lastOnlineSecs);
    v.ai(uiDataTime::onLineSecond);
    v.ai(uiDataTime::onLineAccSecond);
    v.ai(uiDataTime::onLineDragonSecond);
    v.i(uiDataTime::pickCount);
    v.reserved(uiDataTime::RESERVED_INTS);
}

// Down by one, never below 0 (a value below 2 becomes 0). A CAS loop so a
// concurrent assignment from the main thread is never overwritten by a stale value.
void countDown(std::atomic<int32_t>& c) {
    int32_t cur = c.load(std::memory_order_relaxed);
    int32_t next;
    do {
        // On a failed exchange cur is reloaded, so next is worked out again from the newest value.
        next = cur < 2 ? 0 : cur - 1;
    } while (!c.compare_exchange_weak(cur, next, std::memory_order_relaxed));
}

// max(0, value - elapsed) capped at `cap`; 64-bit so a far-off clock cannot wrap.
int32_t spend(int32_t value, int64_t elapsed, int32_t cap) {
    // With value 3000, elapsed 600 and cap 3600 this leaves 2400; with elapsed 5000 it leaves 0.
    int64_t left = static_cast<int64_t>(value) - elapsed;
    return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(0, left), cap));
}

// Differences of values read from the save file, which may hold anything: in 64
// bits, then held to the int range.
int32_t saturated(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

void uiDataTime::initAfterReadRms() {
    MyDate now = uiToolsDate::getcurrTime();
    int today = uiToolsDate::GetAbsDays(now);
    int secs = uiToolsDate::GetAbsSecs(now);
    // Day 0 marks a calendar that was never started.
    if (firstLoginAllDays == 0) {
        firstLoginAllDays = today;
        last7AllDays = today;
        last28AllDays = today;
        lastLoginAllDays = today;
        lastOnlineSecs = secs;
        installDays = 0;
        intervalLoginDays = 0;
        curdayLoginCount = 0;
        curdayShowRateCount = 0;
    } else {
        if (today > firstLoginAllDays) installDays = saturated(int64_t{today} - firstLoginAllDays);
        // With a last start on day 100 and today 103, the interval is 3 and the day's counters
        // restart. A clock set back counts as the same day, and the stored days do not move
        // backwards.
        if (today > lastLoginAllDays) {
            intervalLoginDays = saturated(int64_t{today} - lastLoginAllDays);
            lastLoginAllDays = today;
            curdayLoginCount = 0;
            curdayWinCount = 0;
            curdayFailCount = 0;
            curdayShowRateCount = 0;
        } else {
            // The day's first start leaves 0 here, so the second one makes it 1. Widened before
            // adding, so a loaded INT32_MAX stays put.
            curdayLoginCount = saturated(int64_t{curdayLoginCount} + 1);
        }
    }
    // On a first start lastOnlineSecs was just set to secs, so nothing is deducted.
    const int64_t d = int64_t{secs} - lastOnlineSecs;
    onLineSecond.store(spend(onLineSecond.load(std::memory_order_relaxed), d, 3600),
                       std::memory_order_relaxed);
    onLineAccSecond.store(spend(onLineAccSecond.load(std::memory_order_relaxed), d, 86400),
                          std::memory_order_relaxed);
}

void uiDataTime::recordTimeData() { lastOnlineSecs = uiToolsDate::GetAbsSecs(uiToolsDate::getcurrTime()); }

void uiDataTime::updataTimeSecond() {
    countDown(onLineSecond);
    countDown(onLineAccSecond);
    countDown(onLineDragonSecond);
}

void uiDataTime::readRMS(FILE* f) {
    rmsio::Reader r{f};
    walkBlock(r);
}

bool uiDataTime::writeRMS(FILE* f) {
    rmsio::Writer w{f};
    walkBlock(w);
    return w.ok;
}

void uiDataTime::resetForTests() {
    firstLoginAllDays = installDays = lastLoginAllDays = intervalLoginDays = 0;
    curdayLoginCount = curdayWinCount = curdayFailCount = curdayShowRateCount = 0;
    rateShowAllCount = last7AllDays = last28AllDays = 0;
    loginDays7 = loginDays28 = pickCount = lastOnlineSecs = 0;
    // The same 3600 as the static start value and the cap at start.
    onLineSecond.store(3600, std::memory_order_relaxed);
    onLineAccSecond.store(0, std::memory_order_relaxed);
    onLineDragonSecond.store(0, std::memory_order_relaxed);
}

#include "engine/base/Clock.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

namespace eng {
namespace {
// Replaced clocks stay alive until exit: another thread (the clock tick) may
// still be reading the old one while the driver or a test swaps it.
std::atomic<Clock*>& slot() {
    static SystemClock initial;
    static std::atomic<Clock*> c{&initial};
    return c;
}
std::mutex& retiredMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::unique_ptr<Clock>>& retired() {
    static auto* v = new std::vector<std::unique_ptr<Clock>>();
    return *v;
}

// Exactly "YYYY-MM-DDTHH:MM:SS": sscanf alone would take signs, spaces and short fields.
bool hasShape(const char* t) {
    static const char pattern[] = "dddd-dd-ddTdd:dd:dd";
    for (size_t i = 0; i + 1 < sizeof pattern; ++i) {
        if (pattern[i] == 'd' ? !(t[i] >= '0' && t[i] <= '9') : t[i] != pattern[i]) return false;
    }
    return t[sizeof pattern - 1] == '\0';
}
}  // namespace

std::tm Clock::localNow() const {
    time_t t = static_cast<time_t>(nowSeconds());
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

Clock& Clock::get() { return *slot().load(std::memory_order_acquire); }

void Clock::set(std::unique_ptr<Clock> c) {
    if (!c) c = std::make_unique<SystemClock>();
    std::lock_guard<std::mutex> lock(retiredMutex());
    Clock* next = c.get();
    retired().push_back(std::move(c));
    slot().store(next, std::memory_order_release);
}

int64_t SystemClock::nowMillis() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool parseLocalDateTime(const char* text, int64_t* outSeconds) {
    if (!text || !hasShape(text)) return false;
    int y, mo, d, h, mi, s;
    char tail;
    if (sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return false;
    if (y < 1970 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || h < 0 || mi < 0 ||
        s < 0)
        return false;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    time_t t = mktime(&tm);
    if (t == static_cast<time_t>(-1)) return false;
    // mktime normalises 31 February into March; refuse dates that do not exist.
    if (tm.tm_mday != d || tm.tm_mon != mo - 1) return false;
    if (outSeconds) *outSeconds = static_cast<int64_t>(t);
    return true;
}

}  // namespace eng

#include "engine/base/Clock.h"

#include <chrono>
#include <cstdio>
#include <mutex>

namespace eng {
namespace {
std::unique_ptr<Clock>& slot() {
    static std::unique_ptr<Clock> c = std::make_unique<SystemClock>();
    return c;
}
}  // namespace

std::tm Clock::localNow() const {
    time_t t = static_cast<time_t>(nowSeconds());
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

Clock& Clock::get() { return *slot(); }

void Clock::set(std::unique_ptr<Clock> c) { slot() = c ? std::move(c) : std::make_unique<SystemClock>(); }

int64_t SystemClock::nowMillis() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool parseLocalDateTime(const char* text, int64_t* outSeconds) {
    if (!text) return false;
    int y, mo, d, h, mi, s;
    char tail;
    if (sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return false;
    if (y < 1970 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || h < 0 ||
        mi < 0 || s < 0)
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

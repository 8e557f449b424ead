// Wall clock behind an interface so tests and the driver can set "now".
#pragma once
#include <cstdint>
#include <ctime>
#include <memory>

namespace eng {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the Unix epoch.
    virtual int64_t nowMillis() const = 0;
    int64_t nowSeconds() const { return nowMillis() / 1000; }
    // Local broken-down time of nowSeconds().
    std::tm localNow() const;

    // The process-wide clock (system clock unless replaced).
    static Clock& get();
    static void set(std::unique_ptr<Clock> c);
};

class SystemClock : public Clock {
public:
    int64_t nowMillis() const override;
};

// Set and advanced by hand (tests, the driver's virtual time).
class ManualClock : public Clock {
public:
    explicit ManualClock(int64_t ms = 0) : ms_(ms) {}
    int64_t nowMillis() const override { return ms_; }
    void setMillis(int64_t ms) { ms_ = ms; }
    void advanceMillis(int64_t d) { ms_ += d; }

private:
    int64_t ms_;
};

// Seconds since the epoch for a local time "YYYY-MM-DDTHH:MM:SS"; false if malformed.
bool parseLocalDateTime(const char* text, int64_t* outSeconds);

}  // namespace eng

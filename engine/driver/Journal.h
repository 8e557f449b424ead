// What the outside world saw the game do (host calls, analytics, sounds), in order.
// Recording backends append; the driver's "dump events" drains. Thread-safe:
// host callbacks may append from their own threads.
#pragma once
#include <mutex>
#include <string>
#include <vector>

namespace eng {

class Journal {
public:
    static Journal& get() {
        static Journal j;
        return j;
    }
    // obj: one complete JSON object, e.g. {"kind":"sound","file":"sound/click.mp3"}.
    void append(std::string obj) {
        std::lock_guard<std::mutex> l(mu_);
        if (enabled_) items_.push_back(std::move(obj));
    }
    std::vector<std::string> drain() {
        std::lock_guard<std::mutex> l(mu_);
        std::vector<std::string> out;
        out.swap(items_);
        return out;
    }
    // Off unless a driver or test turns it on, so a long window session keeps nothing.
    void setEnabled(bool e) {
        std::lock_guard<std::mutex> l(mu_);
        enabled_ = e;
        if (!e) items_.clear();
    }

private:
    std::mutex mu_;
    std::vector<std::string> items_;
    bool enabled_ = false;
};

// JSON string literal (quotes included) for any UTF-8 text.
std::string jsonQuote(const std::string& s);

}  // namespace eng

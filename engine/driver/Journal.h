// What the outside world saw the game do (host calls, analytics, sounds), in order.
// Recording backends append; the driver's "dump events" drains. Thread-safe:
// host callbacks may append from their own threads. It is a ring of kCapacity
// events: a session that never drains keeps the newest and counts the rest.
#pragma once
#include <deque>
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
    static constexpr size_t kCapacity = 4096;
    void append(std::string obj) {
        std::lock_guard<std::mutex> l(mu_);
        if (!enabled_) return;
        if (items_.size() >= kCapacity) {
            items_.pop_front();
            ++dropped_;
        }
        items_.push_back(std::move(obj));
    }
    // The events kept since the last drain; *dropped: how many older ones the ring lost.
    std::vector<std::string> drain(size_t* dropped = nullptr) {
        std::lock_guard<std::mutex> l(mu_);
        std::vector<std::string> out(std::make_move_iterator(items_.begin()),
                                     std::make_move_iterator(items_.end()));
        items_.clear();
        if (dropped) *dropped = dropped_;
        dropped_ = 0;
        return out;
    }
    bool enabled() {
        std::lock_guard<std::mutex> l(mu_);
        return enabled_;
    }
    // Off unless a driver or test turns it on, so a long window session keeps nothing.
    void setEnabled(bool e) {
        std::lock_guard<std::mutex> l(mu_);
        enabled_ = e;
        if (!e) {
            items_.clear();
            dropped_ = 0;
        }
    }

private:
    std::mutex mu_;
    std::deque<std::string> items_;
    size_t dropped_ = 0;
    bool enabled_ = false;
};

// JSON string literal (quotes included) for any UTF-8 text.
std::string jsonQuote(const std::string& s);

}  // namespace eng

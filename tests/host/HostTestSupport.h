// Shared by the host tests: reward results as they arrive, log lines, journal entries.
#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/driver/Journal.h"
#include "game/host/QZAdSDK.h"

// Collects reward results from whichever thread delivers them, with mu guarding the queue. The
// callback is one static slot, so a second inbox would take over from the first.
struct RewardInbox {
    struct Result {
        bool success;
        int id;
        std::thread::id thread;
    };

    RewardInbox() {
        QZAdSDK::rewardAdCallback_ = [this](bool success, int id) {
            {
                std::lock_guard<std::mutex> l(mu);
                got.push_back({success, id, std::this_thread::get_id()});
            }
            // Notifies after the lock is released, so the woken reader need not wait for it.
            cv.notify_all();
        };
    }
    // The callback captured this, so it must not outlive the inbox.
    ~RewardInbox() { QZAdSDK::rewardAdCallback_ = nullptr; }

    // The next result; fails the test after a generous wait (a hang, not a timing check).
    bool next(Result* out) {
        std::unique_lock<std::mutex> l(mu);
        // The predicate covers a result that came before the wait as well as spurious wake-ups. On
        // a timeout out is left untouched.
        if (!cv.wait_for(l, std::chrono::seconds(10), [&] { return !got.empty(); })) return false;
        *out = got.front();
        got.pop_front();
        return true;
    }
    size_t count() {
        std::lock_guard<std::mutex> l(mu);
        return got.size();
    }

    std::mutex mu;
    std::condition_variable cv;
    std::deque<Result> got;
};

struct LogCapture {
    LogCapture() {
        eng::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> l(mu);
            lines.push_back(line);
        });
    }
    ~LogCapture() { eng::setLogSink(nullptr); }
    std::vector<std::string> take() {
        std::lock_guard<std::mutex> l(mu);
        std::vector<std::string> out;
        // Swapping empties lines under the lock, so the next take starts from here.
        out.swap(lines);
        return out;
    }
    std::mutex mu;
    std::vector<std::string> lines;
};

// Keeps the journal enabled for the length of a scope, even when a test returns early.
struct JournalOn {
    JournalOn() { eng::Journal::get().setEnabled(true); }
    ~JournalOn() { eng::Journal::get().setEnabled(false); }
    std::vector<std::string> take() { return eng::Journal::get().drain(); }
};

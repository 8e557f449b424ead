/*
 * Simulates ads, network and analytics for a game running without a phone. The ad mode decides
 * what queries answer and what showing an ad leads to. A rewarded video is handed to a worker
 * thread: showRewardAd marks it pending, rewardLoop waits for its deadline or for finishReward,
 * then delivers the result. mu_ guards the state both sides share, and cv_ wakes the worker.
 */
#include "host/sim/SimHost.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/assets/FileUtils.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/driver/Journal.h"
#include "game/host/Utf8.h"
#include "host/script/HostJournal.h"

namespace {

// These words are also what parseAdMode accepts, so changing one changes the accepted input.
const char* modeName(SimHost::AdMode m) {
    switch (m) {
        case SimHost::AdMode::Ready:
            return "ready";
        case SimHost::AdMode::None:
            return "none";
        case SimHost::AdMode::Fail:
            return "fail";
    }
    return "?";
}

// One whole line per write(): O_APPEND keeps lines intact even with several writers.
bool appendLine(const std::string& path, const std::string& line) {
    // A regular file only: a FIFO nobody reads would block the game, a link would be written through.
    const int fd = open(path.c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        // The file was opened and examined without an error, so errno is set by hand for the
        // caller's message, after close, which could change it.
        errno = EINVAL;
        return false;
    }
    // A short write counts as failure and is not continued, since another writer's line could land
    // between the two pieces.
    const ssize_t n = write(fd, line.data(), line.size());
    const bool ok = n == static_cast<ssize_t>(line.size());
    // close comes first in the condition so that it runs even when the write failed.
    return close(fd) == 0 && ok;
}

}  // namespace

// Leaves *out untouched when the text matches no mode.
bool SimHost::parseAdMode(const std::string& text, AdMode* out) {
    for (AdMode m : {AdMode::Ready, AdMode::None, AdMode::Fail}) {
        if (text == modeName(m)) {
            *out = m;
            return true;
        }
    }
    return false;
}

SimHost::SimHost() : SimHost(Options{}) {}

SimHost::SimHost(Options options) : opt_(std::move(options)) {
    // Started in the body, when all members are constructed, because the loop locks mu_ at once.
    worker_ = std::thread([this] { rewardLoop(); });
}

SimHost::~SimHost() {
    {
        std::lock_guard<std::mutex> l(mu_);
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep. The lock is released before join, because the worker needs it to wake and
        // leave.
        stop_ = true;
    }
    cv_.notify_all();
    worker_.join();  // a video still playing ends unanswered, as when the app is killed
}

void SimHost::setAdMode(AdMode mode) {
    std::lock_guard<std::mutex> l(mu_);
    opt_.ads = mode;
}

void SimHost::setNetwork(bool up) {
    std::lock_guard<std::mutex> l(mu_);
    opt_.network = up;
}

void SimHost::setRewardDelay(std::chrono::milliseconds delay) {
    std::lock_guard<std::mutex> l(mu_);
    // A video already being waited for keeps its deadline, which was computed in showRewardAd.
    opt_.rewardDelay = delay;
}

SimHost::State SimHost::state() const {
    std::lock_guard<std::mutex> l(mu_);
    State s;
    s.bannerShown = banner_;
    // The end of an interstitial is worked out on reading; no timer clears the flag. A negative
    // interstitialTime keeps it up until closeInterstitial.
    s.interstitialShowing =
        interstitial_ && (opt_.interstitialTime.count() < 0 || Clock::now() < interstitialUntil_);
    s.rewardPending = pending_;
    s.rewardId = pending_ ? pendingId_ : -1;
    return s;
}

void SimHost::finishReward(bool watched) {
    {
        std::lock_guard<std::mutex> l(mu_);
        // With no video playing the request is dropped. If asked twice before the worker wakes,
        // the later answer counts.
        if (!pending_) return;
        finishAsked_ = true;
        finishWatched_ = watched;
    }
    cv_.notify_all();
}

void SimHost::closeInterstitial() {
    std::lock_guard<std::mutex> l(mu_);
    interstitial_ = false;
}

void SimHost::rewardLoop() {
    std::unique_lock<std::mutex> l(mu_);
    for (;;) {
        cv_.wait(l, [&] { return stop_ || pending_; });
        if (stop_) return;
        // Until the video ends by itself or the window ends it.
        const bool waitsForWindow = opt_.rewardDelay.count() < 0;
        // The conditions are tested again after every wake-up, so a spurious one does not end the
        // video early.
        while (!stop_ && !finishAsked_) {
            if (waitsForWindow) {
                cv_.wait(l);
            } else if (cv_.wait_until(l, pendingUntil_) == std::cv_status::timeout &&
                       Clock::now() >= pendingUntil_) {
                break;
            }
        }
        if (stop_) return;
        // Ready pays when the time runs out or the window reports it watched; closing it unwatched
        // gives false. In Fail mode the result is false either way.
        const bool success = pendingPays_ && (!finishAsked_ || finishWatched_);
        const int id = pendingId_;
        // Cleared before delivery, so the game can ask for the next video from inside its reward
        // handler; the loop finds that request when it waits again.
        pending_ = false;
        finishAsked_ = false;
        // mu_ is not recursive: a handler calling back into this host would deadlock if it were
        // still held.
        l.unlock();
        deliverReward(success, id);
        l.lock();
    }
}

void SimHost::showBannerAd(int arg) {
    journalHostCall("showBannerAd", {std::to_string(arg)});
    std::lock_guard<std::mutex> l(mu_);
    banner_ = opt_.ads == AdMode::Ready;
    if (!banner_) eng::log("sim host: no banner to show (ads %s)", modeName(opt_.ads));
}

void SimHost::closeBannerAd() {
    journalHostCall("closeBannerAd", {});
    std::lock_guard<std::mutex> l(mu_);
    banner_ = false;
}

bool SimHost::hasFullAd(int arg) {
    std::lock_guard<std::mutex> l(mu_);
    // Fail also answers true: the ad is offered, and showing it is what goes wrong.
    const bool r = opt_.ads != AdMode::None;
    journalHostQuery("hasFullAd", {std::to_string(arg)}, r);
    return r;
}

void SimHost::showFullAd(int arg) {
    journalHostCall("showFullAd", {std::to_string(arg)});
    std::lock_guard<std::mutex> l(mu_);
    if (opt_.ads != AdMode::Ready) {
        eng::log("sim host: interstitial not shown (ads %s)", modeName(opt_.ads));
        return;
    }
    interstitial_ = true;
    // With a negative interstitialTime this lies in the past, but state() then ignores it.
    interstitialUntil_ = Clock::now() + opt_.interstitialTime;
}

bool SimHost::hasRewardAd() {
    std::lock_guard<std::mutex> l(mu_);
    const bool r = opt_.ads != AdMode::None;
    journalHostQuery("hasRewardAd", {}, r);
    return r;
}

void SimHost::showRewardAd(int rewardId) {
    journalHostCall("showRewardAd", {std::to_string(rewardId)});
    {
        std::lock_guard<std::mutex> l(mu_);
        if (opt_.ads == AdMode::None) {
            eng::log("sim host: no rewarded video to show for reward %d; no answer will come", rewardId);
            return;
        }
        // One video at a time: a second request is logged and gets no answer of its own.
        if (pending_) {
            eng::log("sim host: a video for reward %d is still playing; reward %d ignored", pendingId_,
                     rewardId);
            return;
        }
        pending_ = true;
        pendingId_ = rewardId;
        // Fixed when the video starts, so a later setAdMode does not change its outcome.
        pendingPays_ = opt_.ads == AdMode::Ready;
        finishAsked_ = false;
        // A delay of 3000 ms ends the video three seconds from now, and 0 ends it at once. A
        // negative delay also stores the present time, but the worker then waits for finishReward
        // instead.
        pendingUntil_ =
            Clock::now() + (opt_.rewardDelay.count() > 0 ? opt_.rewardDelay : Clock::duration::zero());
    }
    cv_.notify_all();
}

void SimHost::trackEvent(const std::string& name, const std::string& value) {
    journalHostCall("trackEvent", {name, value});
    const std::string line = "{\"time\":" + std::to_string(eng::Clock::get().nowMillis()) +
                             ",\"name\":" + eng::jsonQuote(utf8::sanitize(name)) +
                             ",\"value\":" + eng::jsonQuote(utf8::sanitize(value)) + "}\n";
    const std::string path = eng::FileUtils::getInstance().getWritablePath() + "events.jsonl";
    // Covers the append as well as eventsWriteFailed_, so events from several threads are written
    // one after another.
    std::lock_guard<std::mutex> l(mu_);
    if (appendLine(path, line)) {
        // A success rearms the message, so the next failure is logged again.
        eventsWriteFailed_ = false;
    } else if (!eventsWriteFailed_) {
        // Once per failing stretch, not once per event.
        eventsWriteFailed_ = true;
        eng::log("sim host: cannot append to %s (%s); analytics events are not kept", path.c_str(),
                 strerror(errno));
    }
}

bool SimHost::checkWifiAndGPRS() {
    std::lock_guard<std::mutex> l(mu_);
    journalHostQuery("checkWifiAndGPRS", {}, opt_.network);
    return opt_.network;
}

void SimHost::openMarket(const std::string& link) {
    journalHostCall("openMarket", {link});
    // Read without mu_: the setters above change only ads, network and rewardDelay.
    openPage("store page", link, opt_.openPages, opt_.launcher);
}

void SimHost::rateUs(const std::string&) {
    journalHostCall("rateUs", {});
    eng::log("sim host: rating page asked for");
}

// Unlike openMarket, this writes no journal entry and passes on whether the page was opened.
bool SimHost::openWebPage(const std::string& url) {
    return openPage("web page", url, opt_.openPages, opt_.launcher);
}

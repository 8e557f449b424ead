/*
 * Checks how JniMethods calls reach the installed HostService and how reward results come back
 * through a RewardCallbackSlot. A recording fake is made the current host, writes one text line
 * per call into a vector the test owns, and the result of its reward video arrives in the callback
 * held by QZAdSDK. Host and callback outlive a single test, so the test that fills them empties
 * them at its end. The slot is also tested alone: empty, replaced from inside its own call, and
 * replaced while another thread calls it.
 */
#include "game/host/JniMethods.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "game/host/HostService.h"
#include "game/host/QZAdSDK.h"

namespace {

struct FakeHost : HostService {
    // Borrowed from the test, so the vector must outlive the installed host.
    std::vector<std::string>* calls;
    explicit FakeHost(std::vector<std::string>* c) : calls(c) {}
    void showBannerAd(int a) override { calls->push_back("showBannerAd " + std::to_string(a)); }
    void closeBannerAd() override { calls->push_back("closeBannerAd"); }
    bool hasFullAd(int a) override { return calls->push_back("hasFullAd " + std::to_string(a)), true; }
    void showFullAd(int a) override { calls->push_back("showFullAd " + std::to_string(a)); }
    bool hasRewardAd() override { return calls->push_back("hasRewardAd"), true; }
    void showRewardAd(int id) override {
        calls->push_back("showRewardAd " + std::to_string(id));
        // Answers inside the request itself and with the same id, so asking for 4 makes the
        // callback see {true, 4} before showRewardAd returns.
        deliverReward(true, id);
    }
    void trackEvent(const std::string& n, const std::string& v) override {
        calls->push_back("trackEvent " + n + " " + v);
    }
    bool checkWifiAndGPRS() override { return calls->push_back("checkWifiAndGPRS"), true; }
    void openMarket(const std::string& l) override { calls->push_back("openMarket " + l); }
    void rateUs(const std::string& cls) override { calls->push_back("rateUs " + cls); }
};

TEST(JniMethods, CallsGoToTheCurrentHostAndResultsToTheSlot) {
    std::vector<std::string> calls;
    std::vector<std::pair<bool, int>> results;
    setCurrentHost(std::make_unique<FakeHost>(&calls));
    // Captures a local by reference, which is why the slot is emptied before the test returns.
    QZAdSDK::rewardAdCallback_ = [&](bool ok, int id) { results.emplace_back(ok, id); };

    JniMethods::showBannerAd(0);
    JniMethods::closeBannerAd();
    EXPECT_TRUE(JniMethods::hasFullAd(2));
    JniMethods::showFullAd(2);
    EXPECT_TRUE(JniMethods::hasRewardAd());
    JniMethods::showRewardAd(4);
    JniMethods::trackEvent("Level_Start");
    JniMethods::trackEvent("Mode_In", "mode_id_1");
    EXPECT_TRUE(JniMethods::checkWifiAndGPRS());
    JniMethods::openMarket("market://details?id=a");
    JniMethods::rateUs();

    EXPECT_EQ(calls,
              (std::vector<std::string>{
                  "showBannerAd 0", "closeBannerAd", "hasFullAd 2", "showFullAd 2", "hasRewardAd",
                  "showRewardAd 4", "trackEvent Level_Start default,default", "trackEvent Mode_In mode_id_1",
                  "checkWifiAndGPRS", "openMarket market://details?id=a", "rateUs com.qz.adscpi.QZAdsCpi"}));
    EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{true, 4}}));
    QZAdSDK::rewardAdCallback_ = nullptr;
    setCurrentHost(nullptr);
}

TEST(JniMethods, WithoutAHostNothingIsAvailable) {
    setCurrentHost(nullptr);
    std::vector<std::string> lines;
    eng::setLogSink([&](const std::string& l) { lines.push_back(l); });
    JniMethods::showBannerAd(0);
    EXPECT_FALSE(JniMethods::hasRewardAd());
    EXPECT_FALSE(JniMethods::hasFullAd(2));
    EXPECT_FALSE(JniMethods::checkWifiAndGPRS());
    JniMethods::trackEvent("X");
    eng::setLogSink(nullptr);
    // Zero is accepted too: an earlier call in this process may already have used up the message.
    EXPECT_LE(lines.size(), 1u);  // said once per process, not per call
}

TEST(RewardCallbackSlot, EmptyDropsAndAHandlerMayReplaceItself) {
    RewardCallbackSlot slot;
    EXPECT_FALSE(slot);
    // An empty std::function would throw here; the slot drops the result and returns false.
    EXPECT_FALSE(slot(true, 1));

    std::vector<int> seen;
    slot = [&](bool, int id) {
        seen.push_back(id);
        slot = nullptr;  // replacing from inside the call must not destroy the running handler
    };
    EXPECT_TRUE(slot);
    EXPECT_TRUE(slot(true, 2));
    EXPECT_FALSE(slot(true, 3));
    EXPECT_EQ(seen, std::vector<int>{2});
}

TEST(RewardCallbackSlot, ReplacingWhileAHostThreadDeliversIsSafe) {
    // Meant for the sanitizer builds: the main menu reinstalls its handler while results arrive.
    RewardCallbackSlot slot;
    std::atomic<int> delivered{0};
    std::atomic<bool> done{false};
    std::thread host([&] {
        while (!done.load()) slot(true, 1);
    });
    for (int i = 0; i < 2000; ++i) {
        // Each handler owns its payload and reads it when called, so running a handler that was
        // already destroyed would touch freed memory, which a sanitizer reports.
        auto payload = std::make_shared<int>(i);
        slot = [payload, &delivered](bool, int) { delivered.fetch_add(*payload >= 0 ? 1 : 0); };
    }
    // The thread must be joined before the slot and the atomics it uses go out of scope.
    done = true;
    host.join();
    slot = nullptr;
    SUCCEED() << delivered.load() << " results delivered";
}

}  // namespace

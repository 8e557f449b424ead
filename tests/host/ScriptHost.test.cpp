/*
 * Drives the script host with text commands and checks what callers of the static JniMethods
 * functions then see. Each fixture test installs a fresh ScriptHost as the current host, feeds it
 * word lists through handleHostCommand, and reads back answers, journal lines, log lines or reward
 * results. The current host and the reward callback are global state, so a host has to be
 * installed before the first command, and the fixture removes it after each test.
 */
#include "host/script/ScriptHost.h"

#include <gtest/gtest.h>

#include "game/host/JniMethods.h"
#include "tests/host/HostTestSupport.h"

namespace {

class ScriptHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto h = std::make_unique<ScriptHost>();
        // The raw pointer has to be taken before the move, because afterwards h is empty and the
        // current-host slot owns the object.
        host = h.get();
        setCurrentHost(std::move(h));
    }
    void TearDown() override { setCurrentHost(nullptr); }

    // The error text is copied out only when the caller passes a string, so tests that just need
    // success or refusal can leave the argument out.
    bool run(std::vector<std::string> words, std::string* error = nullptr) {
        std::string e;
        const bool ok = handleHostCommand(words, &e);
        if (error) *error = e;
        return ok;
    }

    ScriptHost* host = nullptr;
    JournalOn journal;
};

TEST_F(ScriptHostTest, AnswersWhatTheScriptSays) {
    // A new host answers no to all three questions until a command changes that.
    EXPECT_FALSE(JniMethods::hasRewardAd());
    EXPECT_FALSE(JniMethods::hasFullAd(2));
    EXPECT_FALSE(JniMethods::checkWifiAndGPRS());

    ASSERT_TRUE(run({"video", "ready"}));
    // The leading word host is optional: this command has it, the others in this test do without.
    ASSERT_TRUE(run({"host", "interstitial", "ready"}));
    ASSERT_TRUE(run({"network", "on"}));
    EXPECT_TRUE(JniMethods::hasRewardAd());
    EXPECT_TRUE(JniMethods::hasFullAd(2));
    EXPECT_TRUE(JniMethods::checkWifiAndGPRS());

    ASSERT_TRUE(run({"video", "none"}));
    ASSERT_TRUE(run({"interstitial", "none"}));
    ASSERT_TRUE(run({"network", "off"}));
    EXPECT_FALSE(JniMethods::hasRewardAd());
    EXPECT_FALSE(JniMethods::hasFullAd(2));
    EXPECT_FALSE(JniMethods::checkWifiAndGPRS());
}

TEST_F(ScriptHostTest, EveryCallIsJournaledWithItsArgumentsAsStrings) {
    run({"video", "ready"});
    // Drops what was journaled so far, so that the comparison below starts with showBannerAd.
    journal.take();
    JniMethods::showBannerAd(0);
    JniMethods::closeBannerAd();
    JniMethods::hasFullAd(2);
    JniMethods::showFullAd(2);
    JniMethods::hasRewardAd();
    JniMethods::showRewardAd(7);
    JniMethods::trackEvent("Level_Start");
    JniMethods::trackEvent("Mode_In", "mode_id_3");
    // Exercises the escaping: quote, backslash and newline become JSON escapes, and the byte 0xFF,
    // which is not valid UTF-8, is journaled as U+FFFD (EF BF BD).
    JniMethods::trackEvent("q\"uote\\", "line\nbreak \xff");
    JniMethods::checkWifiAndGPRS();
    JniMethods::openMarket("market://details?id=com.qz.game");
    JniMethods::rateUs();

    EXPECT_EQ(journal.take(),
              (std::vector<std::string>{
                  R"({"kind":"host","call":"showBannerAd","args":["0"]})",
                  R"({"kind":"host","call":"closeBannerAd","args":[]})",
                  R"({"kind":"host","call":"hasFullAd","args":["2"],"result":false})",
                  R"({"kind":"host","call":"showFullAd","args":["2"]})",
                  R"({"kind":"host","call":"hasRewardAd","args":[],"result":true})",
                  R"({"kind":"host","call":"showRewardAd","args":["7"]})",
                  R"({"kind":"host","call":"trackEvent","args":["Level_Start","default,default"]})",
                  R"({"kind":"host","call":"trackEvent","args":["Mode_In","mode_id_3"]})",
                  "{\"kind\":\"host\",\"call\":\"trackEvent\",\"args\":[\"q\\\"uote\\\\\","
                  "\"line\\nbreak \xEF\xBF\xBD\"]}",
                  R"({"kind":"host","call":"checkWifiAndGPRS","args":[],"result":false})",
                  R"({"kind":"host","call":"openMarket","args":["market://details?id=com.qz.game"]})",
                  R"({"kind":"host","call":"rateUs","args":[]})",
              }));
}

TEST_F(ScriptHostTest, RewardArrivesFromAnotherThreadBeforeTheCommandReturns) {
    RewardInbox inbox;
    ASSERT_TRUE(run({"reward", "3", "1"}));
    ASSERT_EQ(inbox.count(), 1u);  // joined: already there
    RewardInbox::Result r{};
    inbox.next(&r);
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.id, 3);
    // Together with the count above, this shows that the handler ran on another thread and was
    // done before the command returned.
    EXPECT_NE(r.thread, std::this_thread::get_id());

    // A negative id is legal and arrives unchanged; the last word 0 makes the result a failure.
    ASSERT_TRUE(run({"reward", "-1", "0"}));
    inbox.next(&r);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.id, -1);
}

TEST_F(ScriptHostTest, RewardWithAnEmptySlotIsDropped) {
    LogCapture log;
    // With no handler the command itself still succeeds; the result ends as a log line.
    QZAdSDK::rewardAdCallback_ = nullptr;
    ASSERT_TRUE(run({"reward", "2", "1"}));
    EXPECT_EQ(log.take(),
              (std::vector<std::string>{"ads: reward result (true, 2) dropped: no handler installed"}));
}

TEST_F(ScriptHostTest, MalformedCommandsAreRefusedAndChangeNothing) {
    RewardInbox inbox;
    // Covers missing and surplus words, states that belong to another command, and an unknown
    // command. The id must be a number from end to end and fit an int, so 3x, a leading space and
    // 99999999999 are refused; the success word has to be 0 or 1.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"host"},
        {"video"},
        {"video", "yes"},
        {"video", "ready", "now"},
        {"network", "ready"},
        {"interstitial", "on"},
        {"reward", "3"},
        {"reward", "x", "1"},
        {"reward", "3x", "1"},
        {"reward", " 3", "1"},
        {"reward", "99999999999", "1"},
        {"reward", "3", "2"},
        {"reward", "3", "true"},
        {"sms", "on"},
    };
    for (const auto& words : bad) {
        std::string error;
        EXPECT_FALSE(run(words, &error)) << testing::PrintToString(words);
        EXPECT_NE(error.find("host"), std::string::npos) << error;
    }
    EXPECT_EQ(inbox.count(), 0u);
    // The row video ready now begins like a valid command, yet must not have switched the reward
    // ad on.
    EXPECT_FALSE(JniMethods::hasRewardAd());
    EXPECT_FALSE(JniMethods::checkWifiAndGPRS());
}

TEST(ScriptHostCommand, NeedsTheScriptHost) {
    // Uses no fixture: with the slot empty, even a well-formed command is refused.
    setCurrentHost(nullptr);
    std::string error;
    EXPECT_FALSE(handleHostCommand({"video", "ready"}, &error));
    EXPECT_EQ(error, "host: commands need the script host (--host script)");
}

}  // namespace

/*
 * Tests the simulated host: how the ad mode decides readiness and rewards, when a video ends, how
 * analytics events reach events.jsonl, and which addresses may be opened. Fixture tests install a
 * SimHost built from Options as the current host and call it mostly through JniMethods. Reward
 * results arrive on another thread through the shared inbox, so a test takes them from there
 * before it compares them. The current host, the writable path and the clock are global, which is
 * why the fixtures set them up and put them back around each test.
 */
#include "host/sim/SimHost.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/assets/FileUtils.h"
#include "engine/base/Clock.h"
#include "game/host/JniMethods.h"
#include "tests/host/HostTestSupport.h"

namespace {

// Every sim host writes its analytics into the data directory: a fresh one per test.
class SimHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the template has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/pairlink_sim_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        eng::FileUtils::getInstance().setWritablePath(dir_);
    }
    void TearDown() override {
        // The host goes first, so that none is installed while its data directory is taken away.
        setCurrentHost(nullptr);
        eng::FileUtils::getInstance().setWritablePath("./");
        // rmdir removes only an empty directory, so the events file is deleted before it. A test
        // that creates other files here has to delete them itself.
        std::remove((dir_ + "/events.jsonl").c_str());
        rmdir(dir_.c_str());
    }
    // Reads the events file from its start on each call; if the file cannot be opened, the list is
    // empty.
    std::vector<std::string> lines() {
        std::ifstream in(dir_ + "/events.jsonl");
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }

    // Ownership goes to the current-host slot. The returned pointer is for looking at the state
    // and should not be used once another host is installed or the slot is cleared.
    SimHost* install(SimHost::Options o) {
        auto h = std::make_unique<SimHost>(std::move(o));
        SimHost* raw = h.get();
        setCurrentHost(std::move(h));
        return raw;
    }
    // A negative reward delay leaves a video pending until finishReward ends it; with zero or more
    // it ends by itself. The interstitial time is fixed at -1, so tests close the interstitial
    // themselves.
    static SimHost::Options opts(SimHost::AdMode mode, int rewardDelayMs) {
        SimHost::Options o;
        o.ads = mode;
        o.rewardDelay = std::chrono::milliseconds(rewardDelayMs);
        o.interstitialTime = std::chrono::milliseconds(-1);
        return o;
    }

    std::string dir_;
    RewardInbox inbox;
    LogCapture log;
};

TEST_F(SimHostTest, ReadinessFollowsTheAdMode) {
    // One row per ad mode. The fail mode is the mixed one: it reports ads as ready, shows neither
    // banner nor interstitial, and plays a video that ends without a reward.
    struct Case {
        const char* mode;
        bool ready, bannerShows, interstitialShows, videoPlays, videoPays;
    } cases[] = {
        {"ready", true, true, true, true, true},
        {"none", false, false, false, false, false},
        {"fail", true, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SimHost::AdMode mode;
        ASSERT_TRUE(SimHost::parseAdMode(c.mode, &mode));
        // Each row gets a new host, so nothing shown in the previous mode carries over.
        SimHost* host = install(opts(mode, 0));
        EXPECT_EQ(JniMethods::hasRewardAd(), c.ready);
        EXPECT_EQ(JniMethods::hasFullAd(2), c.ready);
        JniMethods::showBannerAd(0);
        EXPECT_EQ(host->state().bannerShown, c.bannerShows);
        JniMethods::showFullAd(2);
        EXPECT_EQ(host->state().interstitialShowing, c.interstitialShows);
        JniMethods::showRewardAd(6);
        // In the none mode no video starts and no result will come, so the pending flag is checked
        // instead of waiting on the inbox.
        if (c.videoPlays) {
            RewardInbox::Result r{};
            ASSERT_TRUE(inbox.next(&r));
            EXPECT_EQ(r.success, c.videoPays);
            EXPECT_EQ(r.id, 6);
            EXPECT_NE(r.thread, std::this_thread::get_id());
        } else {
            EXPECT_FALSE(host->state().rewardPending);
        }
        JniMethods::closeBannerAd();
        host->closeInterstitial();
        EXPECT_FALSE(host->state().bannerShown);
        EXPECT_FALSE(host->state().interstitialShowing);
    }
    // The host is removed before the count, so the check also covers a second result delivered
    // while it shuts down.
    setCurrentHost(nullptr);
    EXPECT_EQ(inbox.count(), 0u);
    SimHost::AdMode m;
    // Mode names are case-sensitive, and an empty name is not taken as a default.
    EXPECT_FALSE(SimHost::parseAdMode("READY", &m));
    EXPECT_FALSE(SimHost::parseAdMode("", &m));
}

TEST_F(SimHostTest, TheWindowEndsAPendingVideo) {
    // With a delay of -1 no timer can end the video, so the pending state can be checked without a
    // race.
    SimHost* host = install(opts(SimHost::AdMode::Ready, -1));
    JniMethods::showRewardAd(3);
    JniMethods::showRewardAd(4);  // one video at a time
    SimHost::State s = host->state();
    EXPECT_TRUE(s.rewardPending);
    // The request for 4 was ignored and not queued: 3 stays the pending id, and 4 has to be asked
    // for again further down.
    EXPECT_EQ(s.rewardId, 3);
    EXPECT_EQ(inbox.count(), 0u);

    host->finishReward(false);  // skipped
    RewardInbox::Result r{};
    ASSERT_TRUE(inbox.next(&r));
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.id, 3);
    EXPECT_NE(r.thread, std::this_thread::get_id());
    EXPECT_FALSE(host->state().rewardPending);
    // The id goes back to -1 when nothing is pending.
    EXPECT_EQ(host->state().rewardId, -1);

    JniMethods::showRewardAd(4);
    host->finishReward(true);  // watched
    ASSERT_TRUE(inbox.next(&r));
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.id, 4);

    host->finishReward(true);  // nothing pending: no answer
    JniMethods::showRewardAd(5);
    setCurrentHost(nullptr);  // the app goes away mid-video: no answer, no hang
    // Zero covers two cases: finishReward with nothing pending, and video 5, which was dropped
    // together with its host.
    EXPECT_EQ(inbox.count(), 0u);
}

TEST_F(SimHostTest, AVideoEndsByItselfAfterTheDelay) {
    SimHost* host = install(opts(SimHost::AdMode::Ready, 30));
    JniMethods::showRewardAd(2);
    RewardInbox::Result r{};
    ASSERT_TRUE(inbox.next(&r));
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.id, 2);
    // The pending flag must already be down when the result is received, not some time later.
    EXPECT_FALSE(host->state().rewardPending);
}

// Adds a clock that stands still, so that the time stored with each event can be compared exactly.
class EventsFileTest : public SimHostTest {
protected:
    void SetUp() override {
        SimHostTest::SetUp();
        eng::Clock::set(std::make_unique<eng::ManualClock>(1700000000123));
    }
    void TearDown() override {
        // The clock is global, so the real one is put back; otherwise later tests would run with
        // the frozen time.
        eng::Clock::set(std::make_unique<eng::SystemClock>());
        SimHostTest::TearDown();
    }
};

TEST_F(EventsFileTest, EventsAreAppendedAsValidJsonLines) {
    install(opts(SimHost::AdMode::Ready, 0));
    // The stored value differs from the given one only in the last row, where the invalid byte
    // 0xFF becomes U+FFFD. Its literals are split before the b, because b is a hex digit and would
    // otherwise be read as part of the escape.
    struct Case {
        std::string name, value, storedValue;
    } cases[] = {
        {"Level_Start", "default,default", "default,default"},
        {"Theme", "Theme_id_\"3\"\\", "Theme_id_\"3\"\\"},
        {"主题", "line\nbreak\ttab\x01", "line\nbreak\ttab\x01"},
        {"Bad",
         "a\xff"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
    };
    for (const Case& c : cases) JniMethods::trackEvent(c.name, c.value);
    // This is the fifth line, index 4, which the else branch below checks: the one-argument form
    // stores default,default as its value.
    JniMethods::trackEvent("OneArg");

    const std::vector<std::string> got = lines();
    ASSERT_EQ(got.size(), 5u);
    for (size_t i = 0; i < got.size(); ++i) {
        rapidjson::Document d;
        d.Parse(got[i].c_str(), got[i].size());
        ASSERT_FALSE(d.HasParseError()) << got[i];
        // The types are checked first, because the rapidjson getters assert on a mismatch. The
        // time in milliseconds needs 64 bits.
        ASSERT_TRUE(d.IsObject() && d["name"].IsString() && d["value"].IsString() && d["time"].IsInt64());
        EXPECT_EQ(d["time"].GetInt64(), 1700000000123);
        // Built with an explicit length, so that a null character inside the text would not cut it
        // short.
        const std::string name(d["name"].GetString(), d["name"].GetStringLength());
        const std::string value(d["value"].GetString(), d["value"].GetStringLength());
        if (i < 4) {
            EXPECT_EQ(name, cases[i].name);
            EXPECT_EQ(value, cases[i].storedValue);
        } else {
            EXPECT_EQ(name, "OneArg");
            EXPECT_EQ(value, "default,default");
        }
    }
    EXPECT_TRUE(log.take().empty());
}

// Whatever stands at the file's name instead of a file (a directory, a FIFO nobody
// reads, which would hang the game, a link, which would be written through) is
// logged once; the game goes on, and once the name is free the events are kept again.
TEST_F(EventsFileTest, AnUnwritableFileIsLoggedOnceAndTheGameGoesOn) {
    // victim is the target in the link case; its unchanged content proves that no event was
    // written through the link.
    const std::string events = dir_ + "/events.jsonl", victim = dir_ + "/victim";
    struct Case {
        const char* what;
        // Puts the obstacle in place and returns 0 on success, like the system calls it wraps.
        std::function<int()> make;
    } cases[] = {
        {"a directory", [&] { return mkdir(events.c_str(), 0755); }},
        {"a FIFO", [&] { return mkfifo(events.c_str(), 0644); }},
        {"a link", [&] { return symlink(victim.c_str(), events.c_str()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        install(opts(SimHost::AdMode::Ready, 0));
        std::ofstream(victim) << "victim\n";
        ASSERT_EQ(c.make(), 0);
        JniMethods::trackEvent("A");
        JniMethods::trackEvent("B");
        const std::vector<std::string> l = log.take();
        // Two events failed, but only one line may be logged for them.
        ASSERT_EQ(l.size(), 1u);
        EXPECT_NE(l[0].find("events.jsonl"), std::string::npos) << l[0];
        std::ifstream in(victim);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                  "victim\n");
        // rmdir clears the directory case and fails for the FIFO and the link, which unlink then
        // removes. For the link, unlink takes away the link itself and leaves victim alone.
        if (rmdir(events.c_str()) != 0) {
            ASSERT_EQ(unlink(events.c_str()), 0);
        }
        JniMethods::trackEvent("C");
        // A and B are lost and not written later, so C is the only line.
        EXPECT_EQ(lines().size(), 1u);
        // The name has to be free again for the next row, since mkdir, mkfifo and symlink all fail
        // on an existing one.
        ASSERT_EQ(unlink(events.c_str()), 0);
        ASSERT_EQ(unlink(victim.c_str()), 0);
    }
}

TEST_F(SimHostTest, PagesOpenOnlyWhenAskedAndOnlyForWebAddresses) {
    std::vector<std::string> launched;
    SimHost::Options o = opts(SimHost::AdMode::Ready, 0);
    // Records the address and reports success, so the test starts no browser.
    o.launcher = [&](const std::string& url) {
        launched.push_back(url);
        return true;
    };
    // install takes the options by value, so o keeps its launcher and can be reused for the second
    // host.
    SimHost* off = install(o);
    JniMethods::openMarket("https://example.com/app");
    EXPECT_FALSE(off->openWebPage("https://example.com/privacy"));
    EXPECT_TRUE(launched.empty());
    // One line for each of the two addresses that were not opened.
    EXPECT_EQ(log.take().size(), 2u);

    o.openPages = true;
    SimHost* on = install(o);
    JniMethods::openMarket("https://example.com/app?id=1");
    JniMethods::openMarket("market://details?id=com.qz.game");
    JniMethods::openMarket("https://example.com/a b");
    // The text after the newline looks like a command-line option. It must not reach the launcher,
    // nor break a log line in two, which the last check looks for.
    JniMethods::openMarket("http://example.com/\n--help");
    JniMethods::rateUs();
    // The scheme is matched without regard to case, and the address is passed on in its original
    // spelling.
    EXPECT_TRUE(on->openWebPage("HTTP://example.com/terms"));
    EXPECT_EQ(launched,
              (std::vector<std::string>{"https://example.com/app?id=1", "HTTP://example.com/terms"}));
    for (const std::string& line : log.take()) EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

TEST(UrlLauncher, OnlyPlainWebAddressesAreOpenable) {
    // The accepted rows have an http or https scheme and a host right after the slashes. Leading
    // characters, spaces, the control character 0x7F and raw non-ASCII bytes are refused, while an
    // escaped %20 passes.
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://example.com", true},
        {"http://example.com/p?q=1&r=%20#x", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"https://", false},
        {"https:///path", false},
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"market://details?id=x", false},
        {"javascript:alert(1)", false},
        {"-https://example.com", false},
        {" https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\x7f", false},
        {"https://example.com/\xc3\xa9", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isOpenableUrl(c.url), c.ok) << c.url;
    // This address is 20 + 3000 = 3020 characters long and otherwise valid, so it is refused for
    // its length alone.
    EXPECT_FALSE(isOpenableUrl("https://example.com/" + std::string(3000, 'a')));
    EXPECT_FALSE(launchUrl("file:///etc/passwd"));
}

TEST_F(SimHostTest, CallsAreJournaled) {
    JournalOn journal;
    // The fail mode still reports a reward ad as ready, hence the true result in the journal.
    install(opts(SimHost::AdMode::Fail, 0));
    JniMethods::hasRewardAd();
    JniMethods::trackEvent("Buy_con25");
    EXPECT_EQ(journal.take(),
              (std::vector<std::string>{
                  R"({"kind":"host","call":"hasRewardAd","args":[],"result":true})",
                  R"({"kind":"host","call":"trackEvent","args":["Buy_con25","default,default"]})",
              }));
}

}  // namespace

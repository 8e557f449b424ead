// The simulated host's ads drawn over a real offscreen frame, and the player's
// choices travelling back through the host to the game's reward callback.
#include "platform/sdl/AdOverlay.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/desktop/SimAdSource.h"
#include "tests/platform/sdl/SdlTestWindow.h"

using eng::Color4B;
using eng::TouchPhase;
using eng::Vec2;
using sdltest::near;

namespace {

// Carries reward answers from the host's thread to the test's. The sink fills got and thread while
// holding mu, so a test must hold mu as well when it reads them.
struct RewardInbox {
    std::mutex mu;
    std::condition_variable cv;
    std::vector<std::pair<bool, int>> got;
    std::thread::id thread;
    // n counts the answers since the test began, not new ones, so a second video waits for 2. The
    // predicate is checked before sleeping, so an answer that came early is not missed; after five
    // seconds without enough answers this returns false and the test fails instead of hanging.
    bool wait(size_t n) {
        std::unique_lock<std::mutex> l(mu);
        return cv.wait_for(l, std::chrono::seconds(5), [&] { return got.size() >= n; });
    }
};

class AdOverlayTest : public sdltest::SdlTest {
protected:
    void SetUp() override {
        SimHost::Options o;
        o.rewardDelay = std::chrono::milliseconds(-1);  // the window ends videos
        o.interstitialTime = std::chrono::milliseconds(-1);
        host = std::make_unique<SimHost>(o);
        // Runs on the host's thread and captures this, so inbox has to outlive that thread.
        host->setRewardSink([this](bool ok, int id) {
            std::lock_guard<std::mutex> l(inbox.mu);
            inbox.got.emplace_back(ok, id);
            inbox.thread = std::this_thread::get_id();
            inbox.cv.notify_all();
        });
        source = std::make_unique<SimAdSource>(*host);
        open(1080, 1920);
    }
    // Needs the window that SetUp opened. Time advances by a fixed 1/60 s per draw, which ties a
    // countdown to the number of draws rather than to the machine's speed.
    void use(float rewardSeconds, bool interactive = true) {
        overlay = std::make_unique<plsdl::AdOverlay>(*source, rewardSeconds, interactive);
        win->renderer().setOverlay(
            [this](plsdl::SdlRenderer& r) {
                overlay->draw(r, eng::Director::getInstance()->getVisibleSize(), 1.0f / 60);
            },
            [this] { return overlay->moving(); });
    }
    void TearDown() override {
        // The draw callbacks dereference overlay, so they are taken off the renderer before
        // overlay is destroyed. win is null if SetUp failed before opening the window.
        if (win) win->renderer().setOverlay(nullptr);
        sdltest::SdlTest::TearDown();
        overlay.reset();
        host.reset();  // joins the host's thread
    }
    // Presses and releases at the centre of r: Rect(0, 600, 10, 10) gives (5, 605). The result
    // tells only whether the press was taken; the release is sent either way.
    bool click(const eng::Rect& r) {
        Vec2 p(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
        bool taken = overlay->touch(TouchPhase::BEGAN, p);
        overlay->touch(TouchPhase::ENDED, p);
        return taken;
    }

    RewardInbox inbox;
    std::unique_ptr<SimHost> host;
    std::unique_ptr<SimAdSource> source;
    std::unique_ptr<plsdl::AdOverlay> overlay;
};

// The button rectangles are computed from this size, while draw gets the Director's visible size.
// The two must agree for click to land on the buttons as drawn.
const eng::Size kVisible(720, 1280);

TEST_F(AdOverlayTest, BannerIsAStripAlongTheBottomWhileShown) {
    use(5);
    host->showBannerAd(0);
    sdltest::Frame f = frame();
    EXPECT_TRUE(near(at(f, 10, 50), Color4B(238, 238, 232, 255)));
    // y counts up from the bottom edge, so this samples ten units above the strip, where the empty
    // scene is black.
    EXPECT_TRUE(near(at(f, 10, plsdl::AdOverlay::kBannerHeight + 10), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(overlay->touch(TouchPhase::BEGAN, Vec2(360, 50))) << "taps on the banner stay off the game";
    EXPECT_FALSE(overlay->touch(TouchPhase::BEGAN, Vec2(360, 400)));
    host->closeBannerAd();
    f = frame();
    EXPECT_TRUE(near(at(f, 10, 50), Color4B(0, 0, 0, 255)));
    EXPECT_FALSE(overlay->touch(TouchPhase::BEGAN, Vec2(360, 50)));
}

TEST_F(AdOverlayTest, InterstitialCoversTheWindowUntilAClick) {
    use(5);
    // With a banner up as well, the sample at (10, 10) shows that the interstitial covers the
    // strip too, and closing it leaves the banner as the only ad.
    host->showBannerAd(0);
    host->showFullAd(0);
    sdltest::Frame f = frame();
    for (Vec2 p : {Vec2(10, 10), Vec2(10, 640), Vec2(710, 1270)})
        EXPECT_TRUE(near(at(f, p.x, p.y), Color4B(24, 26, 38, 255))) << p.x << "," << p.y;
    EXPECT_TRUE(overlay->coversGame());  // and takes the back key with it
    EXPECT_TRUE(overlay->touch(TouchPhase::BEGAN, Vec2(360, 640)));
    EXPECT_TRUE(host->state().interstitialShowing) << "closes on release";
    overlay->touch(TouchPhase::ENDED, Vec2(360, 640));
    EXPECT_FALSE(host->state().interstitialShowing);
    EXPECT_FALSE(overlay->coversGame()) << "a banner alone leaves the keys to the game";
    f = frame();
    EXPECT_TRUE(near(at(f, 10, 640), Color4B(0, 0, 0, 255)));
}

TEST_F(AdOverlayTest, RewardedVideoFinishPaysSkipDoesNotOnTheHostsThread) {
    use(5);
    host->showRewardAd(3);
    sdltest::Frame f = frame();
    EXPECT_TRUE(near(at(f, 10, 640), Color4B(14, 34, 52, 255)));
    EXPECT_TRUE(click(eng::Rect(0, 600, 10, 10))) << "the video takes every touch";
    EXPECT_TRUE(host->state().rewardPending) << "a touch beside the buttons does nothing";
    EXPECT_TRUE(click(plsdl::AdOverlay::finishRect(kVisible)));
    click(plsdl::AdOverlay::finishRect(kVisible));  // a second click is not a second answer
    ASSERT_TRUE(inbox.wait(1));
    frame();
    host->showRewardAd(4);
    frame();
    click(plsdl::AdOverlay::skipRect(kVisible));
    ASSERT_TRUE(inbox.wait(2));
    // wait gave the mutex back on returning, so reading the inbox takes it again.
    std::lock_guard<std::mutex> l(inbox.mu);
    // Comparing the whole list also catches a surplus answer from the double click, which would
    // add a third entry.
    EXPECT_EQ(inbox.got, (std::vector<std::pair<bool, int>>{{true, 3}, {false, 4}}));
    EXPECT_NE(inbox.thread, std::this_thread::get_id());
}

TEST_F(AdOverlayTest, CountdownRunningOutCountsAsWatched) {
    use(0.5f);
    host->showRewardAd(6);
    // Half a second at 1/60 s per draw is 30 draws; the limit of 40 leaves slack, and the loop
    // stops as soon as the reward is no longer pending.
    for (int i = 0; i < 40 && host->state().rewardPending; ++i) frame();
    ASSERT_TRUE(inbox.wait(1));
    std::lock_guard<std::mutex> l(inbox.mu);
    EXPECT_EQ(inbox.got, (std::vector<std::pair<bool, int>>{{true, 6}}));
}

TEST_F(AdOverlayTest, DrawOnlyOverlayNeverAnswers) {
    use(0.1f, false);
    host->showRewardAd(2);
    // The countdown of 0.1 s is 6 draws long, so 20 frames go well past its end. A reward still
    // pending after that and the click shows that neither one answered.
    for (int i = 0; i < 20; ++i) frame();
    click(plsdl::AdOverlay::finishRect(kVisible));
    EXPECT_TRUE(host->state().rewardPending);
    sdltest::Frame f = frame();
    EXPECT_TRUE(near(at(f, 10, 640), Color4B(14, 34, 52, 255)));
    host->finishReward(false);  // let the host's thread finish before teardown
    ASSERT_TRUE(inbox.wait(1));
}

}  // namespace

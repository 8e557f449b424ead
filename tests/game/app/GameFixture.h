// Shared set-up for the game's tests: a clean director, the generated assets
// on the search path, a private writable directory, first-run player data,
// recording audio and a scriptable host, and no clock thread.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/assets/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "game/ads/ADsControl.h"
#include "game/ads/HttpGetAdsData.h"
#include "game/app/AppDelegate.h"
#include "game/audio/MusicHelper.h"
#include "game/data/uiData.h"
#include "game/data/uiDataTime.h"
#include "game/host/HostService.h"
#include "game/host/QZAdSDK.h"
#include "platform/headless/RecordingAudio.h"

namespace gametest {

// Answers "not ready" to everything and counts the calls by name.
class CountingHost : public HostService {
public:
    void showBannerAd(int) override { ++calls["showBannerAd"]; }
    void closeBannerAd() override { ++calls["closeBannerAd"]; }
    bool hasFullAd(int) override { return ++calls["hasFullAd"], false; }
    void showFullAd(int) override { ++calls["showFullAd"]; }
    bool hasRewardAd() override { return ++calls["hasRewardAd"], false; }
    void showRewardAd(int) override { ++calls["showRewardAd"]; }
    void trackEvent(const std::string&, const std::string&) override { ++calls["trackEvent"]; }
    bool checkWifiAndGPRS() override { return ++calls["checkWifiAndGPRS"], false; }
    void openMarket(const std::string&) override { ++calls["openMarket"]; }
    void rateUs(const std::string&) override { ++calls["rateUs"]; }
    std::map<std::string, int> calls;
};

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        randomBefore = eng::Random::shared();
        eng::Director::getInstance()->reset();
        auto& files = eng::FileUtils::getInstance();
        files.reset();
        files.setResourceRoot(PAIRLINK_RES_ROOT);
        files.addSearchPath("res");
        char tmpl[] = "/tmp/pairlink-game-XXXXXX";
        char* dir = mkdtemp(tmpl);
        ASSERT_NE(dir, nullptr);
        dataDir = dir;
        files.setWritablePath(dataDir);

        uiData::resetForTests();
        uiDataTime::resetForTests();
        HttpGetAdsData::resetForTests();
        ADsControl::curVideoRewardID.store(-1);
        ADsControl::RewardResult.store(false);
        QZAdSDK::resetRewardsAskedForTests();
        AppDelegate::setClockThreadEnabled(false);

        auto rec = std::make_unique<eng::RecordingAudio>();
        audio = rec.get();
        eng::AudioEngine::getInstance()->setBackend(std::move(rec));
        MusicHelper::shared()->setm_bPlayMusic(true);
        MusicHelper::shared()->setm_bPlayEffect(true);

        auto h = std::make_unique<CountingHost>();
        host = h.get();
        setCurrentHost(std::move(h));
    }

    void TearDown() override {
        eng::Director::getInstance()->reset();
        eng::FileUtils::getInstance().reset();
        uiData::resetForTests();
        uiDataTime::resetForTests();
        HttpGetAdsData::resetForTests();
        QZAdSDK::resetRewardsAskedForTests();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        // Deals and promotion draws move the shared generator; the next test starts where this one did.
        eng::Random::shared() = randomBefore;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->mainLoop(1.0f / 60);
    }

    // Touch down and up at the middle of `n` (`times` over within one frame), then one frame.
    void tapNode(eng::Node* n, int times = 1) {
        ASSERT_NE(n, nullptr);
        eng::Size s = n->getContentSize();
        eng::Vec2 p = n->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
        auto* ev = eng::Director::getInstance()->getEventDispatcher();
        for (int i = 0; i < times; ++i) {
            ev->dispatchTouch(eng::TouchPhase::BEGAN, 0, p);
            ev->dispatchTouch(eng::TouchPhase::ENDED, 0, p);
        }
        frames(1);
    }
    // A fast double touch: two taps on `n` within one frame.
    void doubleTapInOneFrame(eng::Node* n) { tapNode(n, 2); }

    // The screen layer of the running scene (its one child), or null.
    static eng::Node* runningLayer() {
        eng::Scene* s = eng::Director::getInstance()->getRunningScene();
        if (!s || s->getChildrenCount() == 0) return nullptr;
        return s->getChildren().front().get();
    }

    std::string savePath() const { return dataDir + "/engine_ui_rms_db"; }

    // Effects played so far whose path ends in `suffix`.
    int effects(const std::string& suffix) const {
        int n = 0;
        for (const auto& r : audio->requests())
            if (r.kind == "playEffect" && r.path.size() >= suffix.size() &&
                r.path.compare(r.path.size() - suffix.size(), suffix.size(), suffix) == 0)
                ++n;
        return n;
    }

    std::string dataDir;
    eng::RecordingAudio* audio = nullptr;
    CountingHost* host = nullptr;
    eng::Random randomBefore;
};

}  // namespace gametest

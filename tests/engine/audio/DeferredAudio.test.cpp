/*
 * Checks that DeferredAudio accepts requests before a device exists and passes them on when open()
 * runs the factory it was given. A RecordingAudio made by that factory notes what arrives, so the
 * tests compare the replayed list with what was asked for earlier. Requests have to come before
 * open() to be deferred; later ones go straight to the device.
 */
#include "engine/audio/DeferredAudio.h"

#include <gtest/gtest.h>

#include "platform/headless/RecordingAudio.h"

using namespace eng;

namespace {
// Flattens each request to its kind, followed by the path if there is one, so that order and
// content can be compared in one go.
std::vector<std::string> kinds(const std::vector<AudioRequest>& r) {
    std::vector<std::string> out;
    for (const auto& x : r) out.push_back(x.kind + (x.path.empty() ? "" : " " + x.path));
    return out;
}
}  // namespace

// Nothing asked for before the device opens is lost: volumes, preloads, the music
// (started when the device is ready) and the last one-shot effects.
TEST(DeferredAudio, ReplaysWhatWasAskedForOnceItOpens) {
    // Only observes the backend: the factory hands ownership to the DeferredAudio, and the pointer
    // is null until open() has run.
    RecordingAudio* rec = nullptr;
    int opened = 0;
    DeferredAudio a([&] {
        ++opened;
        auto r = std::make_unique<RecordingAudio>();
        rec = r.get();
        return r;
    });
    a.setMusicVolume(0.5f);
    a.preloadEffect("click");
    // Asked for twice but replayed once.
    a.preloadEffect("click");
    a.playMusic("menu", true);
    EXPECT_TRUE(a.isMusicPlaying());
    EXPECT_EQ(a.playEffect("tap", false, 1, 0, 1), 0u);  // no id before the device opens
    EXPECT_EQ(a.playEffect("hum", true, 1, 0, 1), 0u);   // a loop could never be stopped: not kept
    // Fills the whole queue, which pushes out the older "tap".
    for (size_t i = 0; i < DeferredAudio::kPendingEffects; ++i) a.playEffect("fx", false, 1, 0, 1);
    a.setEffectsVolume(0.25f);
    EXPECT_FLOAT_EQ(a.getMusicVolume(), 0.5f);
    EXPECT_EQ(opened, 0);

    a.open();
    a.open();  // once
    ASSERT_EQ(opened, 1);
    ASSERT_NE(rec, nullptr);
    // The replay has an order of its own: volumes come first, although the effects volume was set
    // last, so nothing starts at the wrong loudness.
    std::vector<std::string> want = {"musicVolume", "effectsVolume", "preloadEffect click", "playMusic menu"};
    for (size_t i = 0; i < DeferredAudio::kPendingEffects; ++i)
        want.push_back("playEffect fx");  // "tap" fell out
    EXPECT_EQ(kinds(rec->requests()), want);
    EXPECT_TRUE(a.isMusicPlaying());
    EXPECT_FLOAT_EQ(a.getEffectsVolume(), 0.25f);
    EXPECT_GT(a.playEffect("tap", false, 1, 0, 1), 0u);  // straight through now
}

TEST(DeferredAudio, MusicStoppedOrPausedBeforeItOpensStaysThatWay) {
    RecordingAudio* rec = nullptr;
    DeferredAudio a([&] {
        auto r = std::make_unique<RecordingAudio>();
        rec = r.get();
        return r;
    });
    a.playMusic("menu", true);
    a.pauseMusic();
    EXPECT_FALSE(a.isMusicPlaying());
    a.open();
    // Paused music is started and then paused on the device, and both volumes are sent though
    // neither was set.
    EXPECT_EQ(kinds(rec->requests()), (std::vector<std::string>{"musicVolume", "effectsVolume",
                                                                "playMusic menu", "pauseMusic menu"}));

    DeferredAudio b([&] {
        auto r = std::make_unique<RecordingAudio>();
        rec = r.get();
        return r;
    });
    b.playMusic("menu", true);
    // Stopping drops the waiting music altogether, so only the volumes are replayed.
    b.stopMusic(true);
    b.open();
    EXPECT_EQ(kinds(rec->requests()), (std::vector<std::string>{"musicVolume", "effectsVolume"}));
}

TEST(DeferredAudio, NoDeviceMeansSilenceNotACrash) {
    // The factory yields no backend; later calls must still be accepted, and the volume
    // remembered.
    DeferredAudio a([] { return std::unique_ptr<AudioBackend>(); });
    a.playMusic("menu", true);
    a.open();
    EXPECT_FALSE(a.isOpen());
    EXPECT_EQ(a.playEffect("tap", false, 1, 0, 1), 0u);
    a.stopAllEffects();
    a.setMusicVolume(0.3f);
    EXPECT_FLOAT_EQ(a.getMusicVolume(), 0.3f);
}

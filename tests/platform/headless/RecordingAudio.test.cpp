/*
 * Checks the audio engine without a backend, and then with one that records requests instead of
 * playing them. The engine is a singleton that takes ownership of its backend, so the tests using
 * it first set the backend they need. An engine call can leave two traces, a request in the
 * backend and a line in the journal, and the second test compares both. The last test calls the
 * backend directly to check how its bounded list drops old entries.
 */
#include "platform/headless/RecordingAudio.h"

#include <gtest/gtest.h>

#include "engine/driver/Journal.h"

using namespace eng;

TEST(AudioEngine, SilentUntilABackendIsSetAndAfterItIsCleared) {
    auto* a = AudioEngine::getInstance();
    a->setBackend(nullptr);
    // Id 0 means that nothing was played; the recorded effects in the next test get ids above 0.
    EXPECT_EQ(a->playEffect("sound/click.mp3"), 0u);
    a->playBackgroundMusic("sound/bg.mp3", true);
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    // The volume is kept even though no backend is there to use it.
    a->setEffectsVolume(0.25f);
    EXPECT_FLOAT_EQ(a->getEffectsVolume(), 0.25f);
}

TEST(RecordingAudio, RemembersRequestsInOrderWithIncreasingEffectIds) {
    auto* a = AudioEngine::getInstance();
    auto owned = std::make_unique<RecordingAudio>();
    // Taken before the move; it is usable until the backend is cleared at the end.
    RecordingAudio* rec = owned.get();
    a->setBackend(std::move(owned));
    Journal::get().setEnabled(true);
    a->preloadEffect("sound/click.mp3");
    a->playBackgroundMusic("sound/bg.mp3", true);
    unsigned e1 = a->playEffect("sound/click.mp3", false, 1, 0, 0.5f);
    unsigned e2 = a->playEffect("sound/merge.mp3");
    a->stopEffect(e1);
    a->setBackgroundMusicVolume(2);  // clamped
    a->pauseBackgroundMusic();
    EXPECT_GT(e1, 0u);
    EXPECT_GT(e2, e1);
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(a->getBackgroundMusicVolume(), 1);

    auto r = rec->requests();
    ASSERT_EQ(r.size(), 7u);
    std::vector<std::string> kinds;
    for (auto& x : r) kinds.push_back(x.kind);
    EXPECT_EQ(kinds, (std::vector<std::string>{"preloadEffect", "playMusic", "playEffect", "playEffect",
                                               "stopEffect", "musicVolume", "pauseMusic"}));
    EXPECT_EQ(r[1].path, "sound/bg.mp3");
    EXPECT_TRUE(r[1].loop);
    EXPECT_EQ(r[2].path, "sound/click.mp3");
    EXPECT_FLOAT_EQ(r[2].volume, 0.5f);
    EXPECT_EQ(r[4].id, e1);
    // requests left the list as it was, so all seven are still here; takeRequests hands them out
    // and empties it.
    EXPECT_EQ(rec->takeRequests().size(), 7u);
    EXPECT_TRUE(rec->requests().empty());

    auto journal = Journal::get().drain();
    // Seven requests give five lines, because preloading and stopping an effect are not journaled.
    // The requested volume of 2 appears as the clamped 1.
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "{\"kind\":\"music\",\"file\":\"sound/bg.mp3\",\"loop\":true}",
                           "{\"kind\":\"sound\",\"file\":\"sound/click.mp3\"}",
                           "{\"kind\":\"sound\",\"file\":\"sound/merge.mp3\"}",
                           "{\"kind\":\"music\",\"call\":\"volume\",\"volume\":1}",
                           "{\"kind\":\"music\",\"call\":\"pause\",\"file\":\"sound/bg.mp3\"}"}));
    // The journal and the engine are shared by the whole process, so both are put back for later
    // tests.
    Journal::get().setEnabled(false);
    a->setBackend(nullptr);
}

TEST(RecordingAudio, KeepsTheNewestRequestsOnly) {
    RecordingAudio rec;
    // Adds three more than fit, so e0, e1 and e2 are pushed out and e3 becomes the oldest one
    // kept.
    for (size_t i = 0; i < RecordingAudio::kCapacity + 3; ++i)
        rec.playEffect("e" + std::to_string(i), false, 1, 0, 1);
    auto r = rec.requests();
    ASSERT_EQ(r.size(), RecordingAudio::kCapacity);
    EXPECT_EQ(r.front().path, "e3");
    EXPECT_EQ(rec.dropped(), 3u);
    EXPECT_EQ(rec.takeRequests().size(), RecordingAudio::kCapacity);
    // Taking the requests also sets the count of dropped ones back to zero.
    EXPECT_EQ(rec.dropped(), 0u);
    EXPECT_TRUE(rec.requests().empty());
}

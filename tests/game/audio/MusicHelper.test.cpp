/*
 * Checks the music helper by the requests it sends to the fixture's audio object, without
 * listening to any sound. A test calls the helper, takes the recorded requests and compares their
 * kind, path, loop flag and volume. Taking the requests also empties the record, so what a later
 * check sees began after the previous take. The music tests show that the music switch works
 * through the volume, while the effects switch stops the request itself.
 */
#include "game/audio/MusicHelper.h"

#include <gtest/gtest.h>

#include "tests/game/app/GameFixture.h"

namespace {

class MusicHelperTest : public gametest::GameFixture {
protected:
    // The size test comes first because s.size() - tail.size() would wrap round for a shorter
    // string.
    static bool endsWith(const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }
    // Reduces the pending requests to their kinds, for checks of order alone. It drains them, so
    // paths and volumes can't be read from the record afterwards.
    std::vector<std::string> kinds() {
        std::vector<std::string> out;
        for (const auto& r : audio->takeRequests()) out.push_back(r.kind);
        return out;
    }
};

TEST_F(MusicHelperTest, SingletonStartsWithTheCommonListOfThirtyThree) {
    MusicHelper* m = MusicHelper::shared();
    EXPECT_EQ(m, MusicHelper::shared());
    EXPECT_EQ(m, MusicHelper::m_pSingleInstance);
    const auto& list = m->getCommonEffects();
    ASSERT_EQ(list.size(), 33u);
    EXPECT_EQ(list[0], "sound/click.mp3");
    EXPECT_EQ(list[11], "sound/achieveOneAch.mp3");
    // Fifteen connect sounds fill indices 12 to 26, as 12 + 15 - 1 = 26, which puts wait_hint at
    // 27.
    EXPECT_EQ(list[12], "soundapp/line_connect_01.mp3");
    EXPECT_EQ(list[26], "soundapp/line_connect_15.mp3");
    EXPECT_EQ(list[27], "soundapp/wait_hint.mp3");
    EXPECT_EQ(list[32], "soundapp/tool_create.mp3");

    m->loadCOMMONEffect();
    auto reqs = audio->takeRequests();
    ASSERT_EQ(reqs.size(), 33u);
    for (size_t i = 0; i < reqs.size(); ++i) {
        EXPECT_EQ(reqs[i].kind, "preloadEffect");
        // Only the tail is compared, because the request holds a resolved path whose beginning
        // depends on where the resources lie.
        EXPECT_TRUE(endsWith(reqs[i].path, "res/" + list[i])) << reqs[i].path;
    }
}

TEST_F(MusicHelperTest, EffectsSwitchOffPlaysNothing) {
    MusicHelper* m = MusicHelper::shared();
    int id = m->playEffect("sound/click.mp3");
    EXPECT_GT(id, 0);
    auto reqs = audio->takeRequests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].kind, "playEffect");
    EXPECT_FALSE(reqs[0].loop);
    EXPECT_FLOAT_EQ(reqs[0].volume, 1.0f);

    m->setm_bPlayEffect(false);
    EXPECT_EQ(m->playEffect("sound/click.mp3"), -1);
    EXPECT_EQ(m->playEffect("soundapp/gettask.ogg", true), -1);
    // Empty here means that -1 came back without a request reaching the audio side, for the looped
    // call too.
    EXPECT_TRUE(audio->takeRequests().empty());

    m->setm_bPlayEffect(true);
    EXPECT_GT(m->playEffect("soundapp/gettask.ogg"), 0);
    EXPECT_EQ(audio->takeRequests().size(), 1u);
    EXPECT_EQ(m->playEffect(nullptr), -1);
}

TEST_F(MusicHelperTest, MusicOffStillStartsTheTrackSilently) {
    MusicHelper* m = MusicHelper::shared();
    m->setm_bPlayMusic(false);
    m->playMusic("sound/bgbird3.mp3", true);
    auto reqs = audio->takeRequests();
    ASSERT_EQ(reqs.size(), 4u);
    EXPECT_EQ(reqs[0].kind, "stopMusic");
    EXPECT_EQ(reqs[1].kind, "preloadMusic");
    EXPECT_EQ(reqs[2].kind, "playMusic");
    EXPECT_TRUE(reqs[2].loop);
    EXPECT_TRUE(endsWith(reqs[2].path, "sound/bgbird3.mp3"));
    EXPECT_EQ(reqs[3].kind, "musicVolume");
    EXPECT_FLOAT_EQ(reqs[3].volume, 0.0f);
    // The track runs at volume 0, which is what lets resumeMusic() below make it heard with a
    // single volume request.
    EXPECT_TRUE(audio->isMusicPlaying());

    // Writing the switch alone changes nothing; resuming makes it audible without a restart.
    m->setm_bPlayMusic(true);
    EXPECT_TRUE(audio->takeRequests().empty());
    m->resumeMusic();
    EXPECT_EQ(kinds(), std::vector<std::string>{"musicVolume"});
    EXPECT_FLOAT_EQ(audio->getMusicVolume(), 1.0f);
    m->pauseMusic();
    EXPECT_FLOAT_EQ(audio->getMusicVolume(), 0.0f);
    EXPECT_TRUE(audio->isMusicPlaying());
}

TEST_F(MusicHelperTest, PlayingTheSameTrackAgainRestartsIt) {
    MusicHelper* m = MusicHelper::shared();
    m->playMusic("sound/bgbird3.mp3", true);
    // Drops the requests of the first start, so the four kinds below belong to the second call.
    audio->clear();
    m->playMusic("sound/bgbird3.mp3", true);
    EXPECT_EQ(kinds(), (std::vector<std::string>{"stopMusic", "preloadMusic", "playMusic", "musicVolume"}));
    EXPECT_FLOAT_EQ(audio->getMusicVolume(), 1.0f);
}

}  // namespace

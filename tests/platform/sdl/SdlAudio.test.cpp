// SDL_mixer behind the engine's audio interface, on SDL's dummy audio device.
#include "platform/sdl/SdlAudio.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"
#include "tests/platform/sdl/SdlTestWindow.h"

namespace {

// A short 16-bit mono tone as a WAV file's bytes.
std::string wavTone(float seconds) {
    const int rate = 22050;
    // Two seconds give 44100 samples, or 88200 bytes of data.
    const int n = static_cast<int>(rate * seconds);
    std::string d;
    // WAV numbers are little-endian. Shifting the bytes out one by one gives that on any host:
    // 22050 (0x5622) becomes 22 56 00 00.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) d += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](uint16_t v) {
        d += static_cast<char>(v & 0xff);
        d += static_cast<char>(v >> 8);
    };
    d += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data header make 36, plus the samples. Two seconds give 88236.
    u32(36 + n * 2);
    d += "WAVEfmt ";
    u32(16);
    // From here the fields are PCM, one channel, sample rate, bytes per second, bytes per sample
    // frame and bits per sample. They have to agree with each other: 22050 frames of 2 bytes are
    // 44100 bytes a second.
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    d += "data";
    u32(n * 2);
    // The cast goes through int16_t because converting a negative floating-point value straight to
    // an unsigned type is undefined. -8000 becomes 0xE0C0, written as C0 E0.
    for (int i = 0; i < n; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.06))));
    return d;
}

// Collects the engine's log lines while it lives. The sink points at this object, and the
// destructor clears it rather than putting back an earlier sink, so captures must not be nested.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        eng::setLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    ~LogCapture() { eng::setLogSink(nullptr); }
};

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied because setenv below may invalidate the pointer from getenv.
        // hadDriver keeps an unset variable apart from an empty one, so TearDown can restore
        // either.
        if (const char* d = getenv("SDL_AUDIODRIVER")) driverBefore = d;
        hadDriver = getenv("SDL_AUDIODRIVER") != nullptr;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir = sdltest::tempPath("audio/");
        std::string mk = dir;
        mkdir(mk.c_str(), 0755);
        // The game's sounds keep .mp3 names over WAV data.
        std::ofstream(dir + "tone.mp3", std::ios::binary) << wavTone(2.0f);
        // Begins like an MP3's ID3 tag but holds no sound, so decoding has to fail.
        std::ofstream(dir + "broken.mp3", std::ios::binary) << "ID3 but not really";
        auto& fu = eng::FileUtils::getInstance();
        fu.reset();
        fu.addSearchPath(dir);
    }
    void TearDown() override {
        eng::FileUtils::getInstance().reset();
        // rmdir removes only an empty directory, so a file added in SetUp must be listed here too.
        for (const char* f : {"tone.mp3", "broken.mp3"}) std::remove((dir + f).c_str());
        rmdir(dir.c_str());
        if (hadDriver)
            setenv("SDL_AUDIODRIVER", driverBefore.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    std::string dir;
    bool hadDriver = false;
    std::string driverBefore;
};

TEST_F(SdlAudioTest, MusicDecodesFromContentNotFileName) {
    plsdl::SdlAudio a;
    ASSERT_TRUE(a.isOpen());
    a.preloadMusic("tone.mp3");
    a.playMusic("tone.mp3", true);
    EXPECT_TRUE(a.isMusicPlaying());
    a.pauseMusic();
    EXPECT_FALSE(a.isMusicPlaying());
    a.resumeMusic();
    EXPECT_TRUE(a.isMusicPlaying());
    a.rewindMusic();
    a.setMusicVolume(1.5f);
    EXPECT_EQ(a.getMusicVolume(), 1.f);
    a.setMusicVolume(0.25f);
    EXPECT_EQ(a.getMusicVolume(), 0.25f);
    // A volume of -1 only queries the mixer. MIX_MAX_VOLUME is 128, so a quarter is 32.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
    a.stopMusic(true);
    EXPECT_FALSE(a.isMusicPlaying());
    a.playMusic("tone.mp3", false);  // loads again after release
    EXPECT_TRUE(a.isMusicPlaying());
}

TEST_F(SdlAudioTest, EffectsGetIdsAndStopByThem) {
    plsdl::SdlAudio a;
    ASSERT_TRUE(a.isOpen());
    a.preloadEffect("tone.mp3");
    unsigned first = a.playEffect("tone.mp3", false, 1, -1, 1);
    unsigned second = a.playEffect("tone.mp3", true, 1, 0.5f, 0.5f);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    // Channel -1 asks for a count over all channels. The tone lasts two seconds, so the counts
    // below should change through the calls and not because a sound ran out.
    EXPECT_EQ(Mix_Playing(-1), 2);
    a.stopEffect(first);
    EXPECT_EQ(Mix_Playing(-1), 1);
    a.stopEffect(first);  // already gone: nothing else stops
    EXPECT_EQ(Mix_Playing(-1), 1);
    a.pauseEffect(second);
    // SDL_mixer counts a paused channel as playing too, so the pause has to be checked with
    // Mix_Paused.
    EXPECT_EQ(Mix_Paused(-1), 1);
    a.resumeEffect(second);
    EXPECT_EQ(Mix_Paused(-1), 0);
    a.setEffectsVolume(0.5f);
    EXPECT_EQ(a.getEffectsVolume(), 0.5f);
    a.stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
    a.unloadEffect("tone.mp3");
    EXPECT_NE(a.playEffect("tone.mp3", false, 1, 0, 1), 0u) << "loads again after unloading";
}

TEST_F(SdlAudioTest, MissingOrBrokenSoundLogsOncePlaysNothing) {
    plsdl::SdlAudio a;
    ASSERT_TRUE(a.isOpen());
    // Starts after the device is open, so that only messages about sounds are counted.
    LogCapture logs;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.playEffect("sound/nothere.mp3", false, 1, 0, 1), 0u);
        EXPECT_EQ(a.playEffect("broken.mp3", false, 1, 0, 1), 0u);
        a.playMusic("sound/nomusic.mp3", true);
        EXPECT_FALSE(a.isMusicPlaying());
    }
    // Nine failing calls leave three lines, one per file, in the order of the first round.
    ASSERT_EQ(logs.lines.size(), 3u);
    EXPECT_NE(logs.lines[0].find("sound/nothere.mp3 is missing"), std::string::npos) << logs.lines[0];
    EXPECT_NE(logs.lines[1].find("broken.mp3 does not decode"), std::string::npos) << logs.lines[1];
    EXPECT_NE(logs.lines[2].find("sound/nomusic.mp3"), std::string::npos) << logs.lines[2];
    // A broken track does not stop the one already playing... and a good one still plays.
    a.playMusic("tone.mp3", true);
    EXPECT_TRUE(a.isMusicPlaying());
    a.playMusic("broken.mp3", true);
    // The track that was playing must survive the failed load, so a new file has to prove good
    // before the old one is given up.
    EXPECT_TRUE(a.isMusicPlaying());
}

TEST_F(SdlAudioTest, NoAudioDeviceIsOneLineAndSilence) {
    // Overrides the dummy driver from SetUp and must come before the constructor, which opens the
    // device. TearDown restores the caller's value.
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    // Declared before the audio object to catch the line its constructor logs, and destroyed after
    // it.
    LogCapture logs;
    plsdl::SdlAudio a;
    EXPECT_FALSE(a.isOpen());
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find("no audio device"), std::string::npos) << logs.lines[0];
    a.preloadMusic("tone.mp3");
    a.playMusic("tone.mp3", true);
    EXPECT_FALSE(a.isMusicPlaying());
    a.pauseMusic();
    a.resumeMusic();
    a.rewindMusic();
    a.stopMusic(true);
    a.setMusicVolume(0.5f);
    // The volume is remembered even with no device to apply it to.
    EXPECT_EQ(a.getMusicVolume(), 0.5f);
    EXPECT_EQ(a.playEffect("tone.mp3", false, 1, 0, 1), 0u);
    a.stopEffect(1);
    a.pauseAllEffects();
    a.resumeAllEffects();
    a.stopAllEffects();
    a.unloadEffect("tone.mp3");
    // None of the calls above added a line, not even the two that were asked to play.
    EXPECT_EQ(logs.lines.size(), 1u);
}

}  // namespace

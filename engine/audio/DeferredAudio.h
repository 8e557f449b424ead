// An audio backend that opens the real one later (the window opens the sound
// device after its first frame: probing for a sound server can take a tenth of a
// second). Until then it keeps what the game asked for: the music track, its
// state and volume, the effects volume, preloads, and the last few one-shot
// effects, and hands them all to the real backend when it opens.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace eng {

class DeferredAudio : public AudioBackend {
public:
    using Opener = std::function<std::unique_ptr<AudioBackend>()>;
    explicit DeferredAudio(Opener open) : opener_(std::move(open)) {}

    // Opens the real backend (once) and replays what was asked for before.
    void open();
    bool isOpen() const { return real_ != nullptr; }
    // One-shot effects kept before the device opens; older ones are dropped.
    static constexpr size_t kPendingEffects = 8;

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool release) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float v) override;
    float getMusicVolume() const override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    // Before the device opens: 0 (the effect plays once it opens, but cannot be addressed).
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float v) override;
    float getEffectsVolume() const override;

private:
    struct Effect {
        std::string path;
        float pitch, pan, gain;
    };
    Opener opener_;
    std::unique_ptr<AudioBackend> real_;
    bool opened_ = false;
    // What the game asked for so far.
    std::string music_, preloadedMusic_;
    bool musicLoop_ = false, musicPlaying_ = false, musicPaused_ = false;
    float musicVolume_ = 1, effectsVolume_ = 1;
    std::vector<std::string> preloads_;
    std::vector<Effect> pending_;
    bool effectsPaused_ = false;
};

}  // namespace eng

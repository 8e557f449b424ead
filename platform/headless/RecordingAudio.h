// An audio backend that plays nothing and remembers the requests in order, so
// tests and the driver can see which sounds the game asked for. It keeps the
// newest kCapacity requests (a long driver session stays flat) and counts the
// ones it let go.
#pragma once
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace eng {

struct AudioRequest {
    // "preloadMusic", "playMusic", "stopMusic", "pauseMusic", "resumeMusic", "rewindMusic",
    // "musicVolume", "preloadEffect", "unloadEffect", "playEffect", "stopEffect", "pauseEffect",
    // "resumeEffect", "stopAllEffects", "pauseAllEffects", "resumeAllEffects", "effectsVolume".
    std::string kind;
    std::string path;  // file, where the request names one
    bool loop = false;
    float volume = 1;  // gain for effects, the new volume for volume requests
    unsigned id = 0;   // the effect id given out or addressed
};

class RecordingAudio : public AudioBackend {
public:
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
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float v) override;
    float getEffectsVolume() const override;

    static constexpr size_t kCapacity = 1024;
    std::vector<AudioRequest> requests() const;
    // Requests that fell out of the ring since the last take or clear.
    size_t dropped() const {
        std::lock_guard<std::mutex> l(mu_);
        return dropped_;
    }
    // Returns the requests so far and forgets them.
    std::vector<AudioRequest> takeRequests();
    void clear();
    std::string currentMusic() const {
        std::lock_guard<std::mutex> l(mu_);
        return music_;
    }

private:
    void add(const char* kind, const std::string& path = std::string(), bool loop = false, float volume = 1,
             unsigned id = 0);

    mutable std::mutex mu_;
    std::deque<AudioRequest> log_;
    size_t dropped_ = 0;
    std::string music_;
    bool playing_ = false;
    float musicVolume_ = 1, effectsVolume_ = 1;
    unsigned nextId_ = 1;
};

}  // namespace eng

// The page's sound: WebAudio. Files are read from the packed assets and decoded by
// the browser (the game's sounds are WAV data whatever their names say). Browsers
// start audio only after a user gesture: until the first tap or key, effects are
// dropped and the music waits, then starts.
#pragma once
#include <map>
#include <string>

#include "engine/audio/AudioEngine.h"

namespace plweb {

class WebAudio : public eng::AudioBackend {
public:
    WebAudio();
    ~WebAudio() override;

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool release) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool isMusicPlaying() const override { return musicPlaying_; }
    void setMusicVolume(float v) override;
    float getMusicVolume() const override { return musicVolume_; }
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
    float getEffectsVolume() const override { return effectsVolume_; }

private:
    // Hands the file's bytes to the browser's decoder once; false when missing.
    bool load(const std::string& path);

    std::map<std::string, bool> loaded_;  // path -> found
    std::string musicPath_;
    bool musicPlaying_ = false, musicLoop_ = false;
    float musicVolume_ = 1, effectsVolume_ = 1;
    unsigned nextId_ = 0;
};

}  // namespace plweb

/*
 * Provides the single engine object and guarantees that it has a backend from construction on. A
 * silent backend is installed first, and passing null to setBackend puts a fresh one back, which
 * is why the forwarding calls in the header use backend_ without a null check.
 */
#include "engine/audio/AudioEngine.h"

namespace eng {

namespace {
// Plays nothing; keeps volumes so getters answer what was set.
class SilentAudio : public AudioBackend {
public:
    void preloadMusic(const std::string&) override {}
    void playMusic(const std::string&, bool) override {}
    void stopMusic(bool) override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void rewindMusic() override {}
    // Stays false even after playMusic, since no track is ever started.
    bool isMusicPlaying() const override { return false; }
    void setMusicVolume(float v) override { music_ = v; }
    float getMusicVolume() const override { return music_; }
    void preloadEffect(const std::string&) override {}
    void unloadEffect(const std::string&) override {}
    // 0 is the id for "nothing played", so callers have no effect to address later.
    unsigned playEffect(const std::string&, bool, float, float, float) override { return 0; }
    void stopEffect(unsigned) override {}
    void pauseEffect(unsigned) override {}
    void resumeEffect(unsigned) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void setEffectsVolume(float v) override { effects_ = v; }
    float getEffectsVolume() const override { return effects_; }

private:
    float music_ = 1, effects_ = 1;
};
}  // namespace

AudioEngine::AudioEngine() : backend_(new SilentAudio()) {}

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine* e = new AudioEngine();  // never destroyed: used until exit
    return e;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> b) {
    // The previous backend is destroyed by this assignment. Its volumes and playing music are not
    // carried over to the new one.
    backend_ = b ? std::move(b) : std::unique_ptr<AudioBackend>(new SilentAudio());
}

}  // namespace eng

// Music (one track) and short effects. The backend is chosen by the executable:
// SDL_mixer in the window, a recording null backend in tests and the driver.
#pragma once
#include <memory>
#include <string>

namespace eng {

// What the engine needs from a sound device: one music track, addressed without an id, and effects
// that are addressed by the id playEffect returned.
class AudioBackend {
public:
    // Virtual because the engine deletes backends through a pointer to this base class.
    virtual ~AudioBackend() = default;
    virtual void preloadMusic(const std::string& path) = 0;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    // release: also drop the loaded track.
    virtual void stopMusic(bool release) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void rewindMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float v) = 0;
    virtual float getMusicVolume() const = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    // Returns the effect's id (0 when nothing could be played).
    virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    // Must accept 0 as well, since callers may pass on the id of an effect that never played.
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float v) = 0;
    virtual float getEffectsVolume() const = 0;
};

// A thin front over the current backend: each call is forwarded unchanged, and the engine keeps no
// music, effect or volume state of its own. What a getter returns, or whether a sound is heard, is
// therefore up to the backend installed at that moment.
class AudioEngine {
public:
    static AudioEngine* getInstance();
    // The engine takes ownership; a null backend is installed until one is set.
    void setBackend(std::unique_ptr<AudioBackend> b);
    // The reference is good only until the next setBackend, which destroys the object behind it;
    // fetch it again rather than storing it.
    AudioBackend& backend() { return *backend_; }

    void preloadBackgroundMusic(const std::string& path) { backend_->preloadMusic(path); }
    void playBackgroundMusic(const std::string& path, bool loop) { backend_->playMusic(path, loop); }
    // By default the loaded track is kept, so release must be passed as true to have it dropped
    // too.
    void stopBackgroundMusic(bool release = false) { backend_->stopMusic(release); }
    void pauseBackgroundMusic() { backend_->pauseMusic(); }
    void resumeBackgroundMusic() { backend_->resumeMusic(); }
    void rewindBackgroundMusic() { backend_->rewindMusic(); }
    bool isBackgroundMusicPlaying() const { return backend_->isMusicPlaying(); }
    // No clamping happens here; a backend receives the value exactly as given.
    void setBackgroundMusicVolume(float v) { backend_->setMusicVolume(v); }
    float getBackgroundMusicVolume() const { return backend_->getMusicVolume(); }
    void preloadEffect(const std::string& path) { backend_->preloadEffect(path); }
    void unloadEffect(const std::string& path) { backend_->unloadEffect(path); }
    // The defaults ask for a single play with neutral settings: pitch 1, pan 0 and gain 1. Keep
    // the returned id if the effect has to be stopped or paused on its own, as a looping one
    // usually does.
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1, float pan = 0,
                        float gain = 1) {
        return backend_->playEffect(path, loop, pitch, pan, gain);
    }
    void stopEffect(unsigned id) { backend_->stopEffect(id); }
    void pauseEffect(unsigned id) { backend_->pauseEffect(id); }
    void resumeEffect(unsigned id) { backend_->resumeEffect(id); }
    void stopAllEffects() { backend_->stopAllEffects(); }
    void pauseAllEffects() { backend_->pauseAllEffects(); }
    void resumeAllEffects() { backend_->resumeAllEffects(); }
    void setEffectsVolume(float v) { backend_->setEffectsVolume(v); }
    float getEffectsVolume() const { return backend_->getEffectsVolume(); }

private:
    // Private so that getInstance is the one way to obtain an engine.
    AudioEngine();
    // Never null: the constructor fills it and setBackend swaps null for a silent backend. The
    // forwarding calls rely on this.
    std::unique_ptr<AudioBackend> backend_;
};

}  // namespace eng

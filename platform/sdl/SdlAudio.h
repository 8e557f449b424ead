// AudioBackend over SDL2_mixer. Files are read through FileUtils and decoded from
// memory, so the format comes from the content, not the name (our ".mp3" files
// hold WAV data). No audio device, or a file that will not load: one log line and
// silence; nothing here fails loudly.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

struct Mix_Chunk;
// NOLINTNEXTLINE(bugprone-reserved-identifier): SDL_mixer's own name
typedef struct _Mix_Music Mix_Music;

namespace plsdl {

class SdlAudio : public eng::AudioBackend {
public:
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // False when no device could be opened (everything is then silent).
    bool isOpen() const { return open_; }

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool release) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool isMusicPlaying() const override;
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

    static constexpr int kChannels = 16;

private:
    bool loadMusic(const std::string& path);
    Mix_Chunk* chunk(const std::string& path);
    // The channel playing effect id, or -1 when it has finished or was replaced.
    int channelOf(unsigned id) const;
    void failOnce(std::set<std::string>* failed, const std::string& path, const char* why);

    bool open_ = false;
    Mix_Music* music_ = nullptr;
    std::string musicPath_;
    std::unique_ptr<std::string> musicBytes_;  // the decoder streams from these while the track lives
    float musicVolume_ = 1, effectsVolume_ = 1;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> failedMusic_, failedEffects_;  // each logged once
    std::vector<unsigned> channelId_;                    // effect id last started on each channel
    std::vector<float> channelGain_;
    unsigned nextId_ = 1;
};

}  // namespace plsdl

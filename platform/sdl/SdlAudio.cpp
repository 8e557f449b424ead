/*
 * Plays one streamed music track and up to kChannels decoded effects through SDL_mixer. Loading
 * goes through loadMusic() and chunk(), which remember both what loaded and what failed, so a bad
 * path is read and logged once. Effects are addressed by ids rather than channels: playEffect()
 * notes the id on the channel it got, and channelOf() maps it back later. open_ guards the mixer
 * calls, and volumes are stored even without a device so that the getters stay truthful.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"

namespace plsdl {
namespace {
// Maps 0..1 to the mixer's 0..128 with rounding: 0.5 gives 64. Values outside are clamped first.
int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }
}  // namespace

// Id 0 means that nothing has been started on the channel yet.
SdlAudio::SdlAudio() : channelId_(kChannels, 0), channelGain_(kChannels, 1.f) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        eng::log("sdl: no audio device (%s); the game runs silent", SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        eng::log("sdl: no audio device (%s); the game runs silent", Mix_GetError());
        // Undone here because the destructor returns early while open_ is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    // Playback stops before the music and chunks are freed, and the device closes only after all
    // of them are gone.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& kv : chunks_) Mix_FreeChunk(kv.second);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::failOnce(std::set<std::string>* failed, const std::string& path, const char* why) {
    // insert() reports true only for a path not yet in the set, which is what limits the log to
    // one line.
    if (failed->insert(path).second) eng::log("sdl: sound %s %s; it plays nothing", path.c_str(), why);
}

bool SdlAudio::loadMusic(const std::string& path) {
    if (!open_) return false;
    // Tested before the failed set, so a track that is already loaded stays usable even if
    // starting it failed once.
    if (music_ && path == musicPath_) return true;
    if (failedMusic_.count(path)) return false;
    auto bytes = std::make_unique<std::string>();
    if (!eng::FileUtils::getInstance().getContents(path, bytes.get()) || bytes->empty()) {
        failOnce(&failedMusic_, path, "is missing");
        return false;
    }
    // SDL reads straight from this memory without copying it, so the bytes must outlive the music
    // object. The 1 in the load call hands rw over to be closed by the mixer.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    // _RW: the type comes from the bytes; the file-name variant trusts the ending.
    Mix_Music* m = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!m) {
        failOnce(&failedMusic_, path, "does not decode");
        return false;  // the current track, if any, plays on
    }
    // The old track goes before musicBytes_ is replaced, because it may still be streaming from
    // the old buffer.
    if (music_) Mix_FreeMusic(music_);  // halts it first
    music_ = m;
    musicBytes_ = std::move(bytes);  // the buffer itself does not move
    musicPath_ = path;
    return true;
}

void SdlAudio::preloadMusic(const std::string& path) { loadMusic(path); }

void SdlAudio::playMusic(const std::string& path, bool loop) {
    if (!loadMusic(path)) return;
    Mix_VolumeMusic(mixVolume(musicVolume_));
    // Music counts plays, so 1 is once; Mix_PlayChannel in playEffect() counts repeats, so there 0
    // is once.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) failOnce(&failedMusic_, path, "will not play");
}

void SdlAudio::stopMusic(bool release) {
    if (!open_) return;
    Mix_HaltMusic();
    // Without release the track stays loaded, and playing the same path again skips the read and
    // the decode.
    if (release && music_) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicBytes_.reset();
        musicPath_.clear();
    }
}

void SdlAudio::pauseMusic() {
    if (open_) Mix_PauseMusic();
}

void SdlAudio::resumeMusic() {
    if (open_) Mix_ResumeMusic();
}

void SdlAudio::rewindMusic() {
    if (open_ && music_ && Mix_PlayingMusic()) Mix_RewindMusic();
}

bool SdlAudio::isMusicPlaying() const { return open_ && Mix_PlayingMusic() && !Mix_PausedMusic(); }

void SdlAudio::setMusicVolume(float v) {
    musicVolume_ = std::clamp(v, 0.f, 1.f);
    if (open_) Mix_VolumeMusic(mixVolume(musicVolume_));
}

// Returns the decoded effect, loading it on first use, or null when silent, missing or
// undecodable. The map owns the chunk; callers must not free it.
Mix_Chunk* SdlAudio::chunk(const std::string& path) {
    if (!open_) return nullptr;
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    if (failedEffects_.count(path)) return nullptr;
    std::string bytes;
    if (!eng::FileUtils::getInstance().getContents(path, &bytes) || bytes.empty()) {
        failOnce(&failedEffects_, path, "is missing");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;  // decodes whole: bytes may go
    if (!c) {
        failOnce(&failedEffects_, path, "does not decode");
        return nullptr;
    }
    chunks_[path] = c;
    return c;
}

void SdlAudio::preloadEffect(const std::string& path) { chunk(path); }

void SdlAudio::unloadEffect(const std::string& path) {
    auto it = chunks_.find(path);
    if (it == chunks_.end()) return;
    Mix_FreeChunk(it->second);  // stops the channels playing it
    chunks_.erase(it);
}

unsigned SdlAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    (void)pitch;  // SDL_mixer has no pitch control; effects play at their own pitch
    Mix_Chunk* c = chunk(path);
    if (!c) return 0;
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return 0;  // every channel busy: this one is dropped
    unsigned id = nextId_++;
    // The counter skips 0 when it wraps, since 0 is the answer for an effect that did not start.
    if (nextId_ == 0) nextId_ = 1;
    channelId_[ch] = id;
    // The gain is kept apart from the effects volume so that setEffectsVolume() can work out the
    // product again: gain 0.5 at volume 0.5 gives 0.25, or 32 of 128.
    channelGain_[ch] = std::clamp(gain, 0.f, 1.f);
    Mix_Volume(ch, mixVolume(channelGain_[ch] * effectsVolume_));
    pan = std::clamp(pan, -1.f, 1.f);
    auto side = [](float f) { return static_cast<Uint8>(std::clamp(f, 0.f, 1.f) * 255); };
    // Panning only lowers the far side: pan 0 gives 255 and 255, pan 0.5 gives 127 left and 255
    // right.
    Mix_SetPanning(ch, side(1 - pan), side(1 + pan));
    return id;
}

int SdlAudio::channelOf(unsigned id) const {
    if (!open_ || id == 0) return -1;
    // An id stays on its channel after the sound ends, hence the Mix_Playing check. A paused
    // effect still counts as playing, so it can be resumed or stopped.
    for (int c = 0; c < kChannels; ++c)
        if (channelId_[c] == id) return Mix_Playing(c) ? c : -1;
    return -1;
}

void SdlAudio::stopEffect(unsigned id) {
    int c = channelOf(id);
    if (c >= 0) Mix_HaltChannel(c);
}

void SdlAudio::pauseEffect(unsigned id) {
    int c = channelOf(id);
    if (c >= 0) Mix_Pause(c);
}

void SdlAudio::resumeEffect(unsigned id) {
    int c = channelOf(id);
    if (c >= 0) Mix_Resume(c);
}

void SdlAudio::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}

void SdlAudio::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}

void SdlAudio::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}

void SdlAudio::setEffectsVolume(float v) {
    effectsVolume_ = std::clamp(v, 0.f, 1.f);
    if (!open_) return;
    // Every channel is set, idle ones too, each with the gain of its last effect.
    for (int c = 0; c < kChannels; ++c) Mix_Volume(c, mixVolume(channelGain_[c] * effectsVolume_));
}

}  // namespace plsdl

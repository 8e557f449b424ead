/*
 * Stands in for a sound backend until open() is called, and forwards to the real one afterwards.
 * Each call checks real_ first; without it, requests are recorded in the fields or ignored.
 * opened_ separates "not opened yet" from "opening failed", since after a failure nothing will
 * ever be replayed and queuing effects would be pointless.
 */
#include "engine/audio/DeferredAudio.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace eng {

void DeferredAudio::open() {
    if (opened_) return;
    // Set before the opener runs, so a failed attempt is not repeated by a later open().
    opened_ = true;
    // The opener may be an empty function; calling that would throw, so it counts as having no
    // backend.
    real_ = opener_ ? opener_() : nullptr;
    if (!real_) {
        log("audio: no backend opened; the game runs silent");
        pending_.clear();
        return;
    }
    // Volumes go first so that the music and effects started below begin at the level the game
    // chose.
    real_->setMusicVolume(musicVolume_);
    real_->setEffectsVolume(effectsVolume_);
    for (const auto& p : preloads_) real_->preloadEffect(p);
    preloads_.clear();
    if (!preloadedMusic_.empty() && preloadedMusic_ != music_) real_->preloadMusic(preloadedMusic_);
    // A stopped track can still have its path in music_, so the flags decide whether it starts.
    if (!music_.empty() && (musicPlaying_ || musicPaused_)) {
        // Music starts when the device is ready, from the top.
        real_->playMusic(music_, musicLoop_);
        // Paused music is started and then paused, giving a later resumeMusic a track to continue.
        if (musicPaused_) real_->pauseMusic();
    }
    for (const auto& e : pending_) {
        unsigned id = real_->playEffect(e.path, false, e.pitch, e.pan, e.gain);
        // Effects queued before opening returned 0 to the game, so only the all-effects calls can
        // resume these.
        if (effectsPaused_ && id) real_->pauseEffect(id);
    }
    pending_.clear();
}

void DeferredAudio::preloadMusic(const std::string& path) {
    if (real_) return real_->preloadMusic(path);
    // Only the latest request is kept; there is a single music track.
    preloadedMusic_ = path;
}

void DeferredAudio::playMusic(const std::string& path, bool loop) {
    if (real_) return real_->playMusic(path, loop);
    music_ = path;
    musicLoop_ = loop;
    musicPlaying_ = !path.empty();
    musicPaused_ = false;
}

void DeferredAudio::stopMusic(bool release) {
    if (real_) return real_->stopMusic(release);
    // Clearing the paused flag too means that a resumeMusic after a stop does nothing.
    musicPlaying_ = musicPaused_ = false;
    if (release) music_.clear(), preloadedMusic_.clear();
}

void DeferredAudio::pauseMusic() {
    if (real_) return real_->pauseMusic();
    // Pausing works only from playing and resuming only from paused, so the two flags are never
    // both true.
    if (musicPlaying_) musicPlaying_ = false, musicPaused_ = true;
}

void DeferredAudio::resumeMusic() {
    if (real_) return real_->resumeMusic();
    if (musicPaused_) musicPlaying_ = true, musicPaused_ = false;
}

void DeferredAudio::rewindMusic() {
    if (real_) real_->rewindMusic();  // before the device opens, music starts from the top anyway
}

bool DeferredAudio::isMusicPlaying() const { return real_ ? real_->isMusicPlaying() : musicPlaying_; }

void DeferredAudio::setMusicVolume(float v) {
    if (real_) return real_->setMusicVolume(v);
    musicVolume_ = v;
}

float DeferredAudio::getMusicVolume() const { return real_ ? real_->getMusicVolume() : musicVolume_; }

void DeferredAudio::preloadEffect(const std::string& path) {
    if (real_) return real_->preloadEffect(path);
    // After a failed open the list would never be replayed, so it is not allowed to grow.
    if (opened_) return;
    if (std::find(preloads_.begin(), preloads_.end(), path) == preloads_.end()) preloads_.push_back(path);
}

void DeferredAudio::unloadEffect(const std::string& path) {
    if (real_) return real_->unloadEffect(path);
    preloads_.erase(std::remove(preloads_.begin(), preloads_.end(), path), preloads_.end());
}

unsigned DeferredAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    if (real_) return real_->playEffect(path, loop, pitch, pan, gain);
    if (opened_) return 0;  // no device: silent
    // A loop started now could never be stopped (it has no id yet): not kept.
    if (loop) {
        log("audio: looping effect %s asked for before the device opened; not played", path.c_str());
        return 0;
    }
    // With the limit of 8, a ninth effect pushes out the first, leaving the second to the ninth in
    // the order they were asked for.
    if (pending_.size() >= kPendingEffects) pending_.erase(pending_.begin());
    pending_.push_back(Effect{path, pitch, pan, gain});
    return 0;
}

void DeferredAudio::stopEffect(unsigned id) {
    if (real_) real_->stopEffect(id);
}

void DeferredAudio::pauseEffect(unsigned id) {
    if (real_) real_->pauseEffect(id);
}

void DeferredAudio::resumeEffect(unsigned id) {
    if (real_) real_->resumeEffect(id);
}

void DeferredAudio::stopAllEffects() {
    if (real_) return real_->stopAllEffects();
    // Drops the queued effects, so they will not sound when the device opens.
    pending_.clear();
}

void DeferredAudio::pauseAllEffects() {
    if (real_) return real_->pauseAllEffects();
    // Queuing goes on while this is set; open() reads it once and pauses each queued effect right
    // after starting it.
    effectsPaused_ = true;
}

void DeferredAudio::resumeAllEffects() {
    if (real_) return real_->resumeAllEffects();
    effectsPaused_ = false;
}

void DeferredAudio::setEffectsVolume(float v) {
    if (real_) return real_->setEffectsVolume(v);
    effectsVolume_ = v;
}

float DeferredAudio::getEffectsVolume() const { return real_ ? real_->getEffectsVolume() : effectsVolume_; }

}  // namespace eng

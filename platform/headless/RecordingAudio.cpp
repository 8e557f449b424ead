/*
 * Stands in for a sound device by keeping just enough state to answer the game's questions and
 * logging what was asked. Each request takes mu_, updates the music or volume state and goes
 * through add into a bounded queue that tests read with requests or takeRequests. Music starts,
 * pauses, resumes and volume changes, and effect starts, also go to the journal, written while the
 * lock is held so that both records keep the same order.
 */
#include "platform/headless/RecordingAudio.h"

#include <algorithm>
#include <cstdio>

#include "engine/assets/FileUtils.h"
#include "engine/driver/Journal.h"

namespace eng {

// The caller must hold mu_: the mutex is not recursive, so locking it here would deadlock. When
// the queue is full the oldest entry makes room, so request 1025 pushes out the first and dropped_
// becomes 1.
void RecordingAudio::add(const char* kind, const std::string& path, bool loop, float volume, unsigned id) {
    if (log_.size() >= kCapacity) {
        log_.pop_front();
        ++dropped_;
    }
    log_.push_back(AudioRequest{kind, path, loop, volume, id});
}

void RecordingAudio::preloadMusic(const std::string& path) {
    std::lock_guard<std::mutex> l(mu_);
    add("preloadMusic", path);
}

void RecordingAudio::playMusic(const std::string& path, bool loop) {
    std::lock_guard<std::mutex> l(mu_);
    music_ = path;
    // An empty path counts as no music, though the request is still recorded.
    playing_ = !path.empty();
    add("playMusic", path, loop, musicVolume_);
    Journal::get().append(
        "{\"kind\":\"music\",\"file\":" + jsonQuote(FileUtils::getInstance().shortNameForPath(path)) +
        ",\"loop\":" + (loop ? "true" : "false") + "}");
}

void RecordingAudio::stopMusic(bool release) {
    std::lock_guard<std::mutex> l(mu_);
    playing_ = false;
    // Recorded before the name is cleared, so the entry still says which music was stopped.
    add("stopMusic", music_);
    if (release) music_.clear();
}

void RecordingAudio::pauseMusic() {
    std::lock_guard<std::mutex> l(mu_);
    playing_ = false;
    add("pauseMusic", music_);
    Journal::get().append("{\"kind\":\"music\",\"call\":\"pause\",\"file\":" +
                          jsonQuote(FileUtils::getInstance().shortNameForPath(music_)) + "}");
}

void RecordingAudio::resumeMusic() {
    std::lock_guard<std::mutex> l(mu_);
    // Resuming works as long as a name is kept: after stopMusic(false) the music counts as playing
    // again, after stopMusic(true) it stays silent.
    playing_ = !music_.empty();
    add("resumeMusic", music_);
    Journal::get().append("{\"kind\":\"music\",\"call\":\"resume\",\"file\":" +
                          jsonQuote(FileUtils::getInstance().shortNameForPath(music_)) + "}");
}

void RecordingAudio::rewindMusic() {
    std::lock_guard<std::mutex> l(mu_);
    add("rewindMusic", music_);
}

bool RecordingAudio::isMusicPlaying() const {
    std::lock_guard<std::mutex> l(mu_);
    return playing_;
}

void RecordingAudio::setMusicVolume(float v) {
    std::lock_guard<std::mutex> l(mu_);
    // Out-of-range values are clamped, so 1.5 is stored, recorded and journaled as 1. Volume 0
    // leaves playing_ alone: muted music still counts as playing.
    musicVolume_ = std::clamp(v, 0.0f, 1.0f);
    add("musicVolume", std::string(), false, musicVolume_);
    // The game pauses and resumes its music by volume (0 and 1).
    char vol[32];
    std::snprintf(vol, sizeof vol, "%g", static_cast<double>(musicVolume_));
    Journal::get().append(std::string("{\"kind\":\"music\",\"call\":\"volume\",\"volume\":") + vol + "}");
}

float RecordingAudio::getMusicVolume() const {
    std::lock_guard<std::mutex> l(mu_);
    return musicVolume_;
}

void RecordingAudio::preloadEffect(const std::string& path) {
    std::lock_guard<std::mutex> l(mu_);
    add("preloadEffect", path);
}

void RecordingAudio::unloadEffect(const std::string& path) {
    std::lock_guard<std::mutex> l(mu_);
    add("unloadEffect", path);
}

unsigned RecordingAudio::playEffect(const std::string& path, bool loop, float, float, float gain) {
    std::lock_guard<std::mutex> l(mu_);
    // Ids start at 1 and go up by one per call, whether or not earlier effects were stopped. The
    // gain is recorded as passed, without effectsVolume_ applied; pitch and pan are not recorded.
    unsigned id = nextId_++;
    add("playEffect", path, loop, gain, id);
    Journal::get().append(
        "{\"kind\":\"sound\",\"file\":" + jsonQuote(FileUtils::getInstance().shortNameForPath(path)) + "}");
    return id;
}

void RecordingAudio::stopEffect(unsigned id) {
    std::lock_guard<std::mutex> l(mu_);
    // The id is the last parameter of add, so the defaults before it are spelled out; the 1 is no
    // volume request. Ids are not checked against those given out.
    add("stopEffect", std::string(), false, 1, id);
}

void RecordingAudio::pauseEffect(unsigned id) {
    std::lock_guard<std::mutex> l(mu_);
    add("pauseEffect", std::string(), false, 1, id);
}

void RecordingAudio::resumeEffect(unsigned id) {
    std::lock_guard<std::mutex> l(mu_);
    add("resumeEffect", std::string(), false, 1, id);
}

void RecordingAudio::stopAllEffects() {
    std::lock_guard<std::mutex> l(mu_);
    add("stopAllEffects");
}

void RecordingAudio::pauseAllEffects() {
    std::lock_guard<std::mutex> l(mu_);
    add("pauseAllEffects");
}

void RecordingAudio::resumeAllEffects() {
    std::lock_guard<std::mutex> l(mu_);
    add("resumeAllEffects");
}

void RecordingAudio::setEffectsVolume(float v) {
    std::lock_guard<std::mutex> l(mu_);
    effectsVolume_ = std::clamp(v, 0.0f, 1.0f);
    add("effectsVolume", std::string(), false, effectsVolume_);
}

float RecordingAudio::getEffectsVolume() const {
    std::lock_guard<std::mutex> l(mu_);
    return effectsVolume_;
}

std::vector<AudioRequest> RecordingAudio::requests() const {
    std::lock_guard<std::mutex> l(mu_);
    // A copy, so the caller can walk it without the lock while new requests arrive.
    return std::vector<AudioRequest>(log_.begin(), log_.end());
}

std::vector<AudioRequest> RecordingAudio::takeRequests() {
    std::lock_guard<std::mutex> l(mu_);
    // Copying and clearing under one lock means a request from another thread lands either in this
    // batch or in the next, never in both or neither. The dropped count restarts too, so read
    // dropped() before taking.
    std::vector<AudioRequest> out(log_.begin(), log_.end());
    log_.clear();
    dropped_ = 0;
    return out;
}

void RecordingAudio::clear() {
    std::lock_guard<std::mutex> l(mu_);
    // Only the record is emptied: current music, volumes and the next effect id carry on.
    log_.clear();
    dropped_ = 0;
}

}  // namespace eng

/*
 * Plays music and effects through the browser, with the C++ methods keeping the wanted state and
 * the JavaScript half holding buffers and live sources. Loading copies a file's bytes to the page,
 * where they wait for the AudioContext and are then decoded asynchronously. Music is a standing
 * wish: startMusic is tried again whenever a condition may have changed, and starts only when all
 * of them hold. Effects are not queued, so one asked for before its buffer is decoded is lost.
 */
#include "platform/web/WebAudio.h"

#include <emscripten.h>

#include <algorithm>

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"

// The JavaScript half keeps decoded buffers by path and the sources playing.
// clang-format off
// The AudioContext is made at the first gesture (no sound can start before one, and
// making it costs the page's start ~0.1 s); sounds loaded before wait as bytes.
EM_JS(void, pl_audio_init, (), {
    if (Module.plAudio) return;
    var Ctx = window.AudioContext || window.webkitAudioContext;
    var a = Module.plAudio = {ctx: null, buffers: {}, bytes: {}, voices: {}, music: null};
    if (!Ctx) { console.log("web: no WebAudio; the game runs silent"); return; }
    a.decode = function(p, bytes) {
        // The mark is set before the asynchronous decode, so a second load is ignored and players
        // can tell that the buffer is not ready.
        a.buffers[p] = "pending";
        a.ctx.decodeAudioData(bytes).then(function(buf) {
            a.buffers[p] = buf;
            // Music requested during the decode starts here.
            if (a.music && a.music.path === p) a.startMusic();
        }, function() {
            // WebAudio::load remembers the path as found and does not send the bytes again, so
            // this sound stays silent.
            delete a.buffers[p];
            console.log("web: sound " + p + " does not decode; it plays nothing");
        });
    };
    var unlock = function() {
        // The listeners stay registered: the first gesture builds the context, and later ones
        // resume it if it has been suspended.
        if (!a.ctx) {
            a.ctx = new Ctx();
            a.musicGain = a.ctx.createGain();
            // A volume set before the context existed was only stored; it takes effect here.
            a.musicGain.gain.value = a.musicVolume === undefined ? 1 : a.musicVolume;
            a.musicGain.connect(a.ctx.destination);
            // decodeAudioData takes over each buffer it is given, so the waiting bytes are of no
            // further use and are dropped.
            Object.keys(a.bytes).forEach(function(p) { a.decode(p, a.bytes[p]); });
            a.bytes = {};
        }
        // Resuming and decoding finish in either order. Both call startMusic, and the later one
        // finds everything ready.
        if (a.ctx.state !== "running") a.ctx.resume().then(function() { if (a.music && a.music.wanted) a.startMusic(); });
    };
    ["pointerdown", "touchend", "keydown"].forEach(function(e) { window.addEventListener(e, unlock, true); });
    a.startMusic = function() {
        var m = a.music;
        // The check on m.source makes repeated calls harmless: a track already sounding is not
        // started twice.
        if (!a.ctx || !m || !m.wanted || m.source || a.ctx.state !== "running") return;
        var buf = a.buffers[m.path];
        if (!buf || buf === "pending") return;
        // A buffer source can be started only once, so each start or resume builds a new one.
        var s = a.ctx.createBufferSource();
        s.buffer = buf;
        s.loop = m.loop;
        s.connect(a.musicGain);
        // The offset of a looping track can exceed its length: 70 s into a 30 s track starts at 10
        // s.
        s.start(0, m.offset % buf.duration);
        // Backdated by the offset, so a later pause gets the whole position: started at clock 100
        // with offset 70 gives 30, and a pause at 105 stores 75.
        m.startedAt = a.ctx.currentTime - m.offset;
        m.source = s;
    };
    a.stopMusicSource = function(keepOffset) {
        var m = a.music;
        if (!m || !m.source) return;
        if (keepOffset) m.offset = a.ctx.currentTime - m.startedAt; else m.offset = 0;
        try { m.source.stop(); } catch (e) {}
        m.source = null;
    };
});

// slice copies the bytes out of the program's heap, because the caller's string is gone once load
// returns, while decoding may happen much later.
EM_JS(void, pl_audio_load, (const char* path, const uint8_t* data, int len), {
    var a = Module.plAudio;
    if (!a) return;
    var p = UTF8ToString(path);
    if (a.buffers[p] || a.bytes[p]) return;
    var bytes = HEAPU8.slice(data, data + len).buffer;
    if (a.ctx) a.decode(p, bytes); else a.bytes[p] = bytes;
});

// With play 0 the path is ignored and keepOffset tells a pause from a stop. With play 1 a
// different path discards the old track and its position, while the same path goes on from its
// stored offset, or simply continues if it is sounding.
EM_JS(void, pl_audio_music, (const char* path, int loop, int play, int keepOffset), {
    var a = Module.plAudio;
    if (!a) return;
    if (!play) { a.stopMusicSource(keepOffset); if (a.music) a.music.wanted = false; return; }
    var p = UTF8ToString(path);
    if (a.music && a.music.path !== p) { a.stopMusicSource(false); a.music = null; }
    if (!a.music) a.music = {path: p, loop: !!loop, offset: 0, source: null};
    a.music.loop = !!loop;
    a.music.wanted = true;
    a.startMusic();
});

EM_JS(void, pl_audio_music_volume, (float v), {
    var a = Module.plAudio;
    if (!a) return;
    a.musicVolume = v;
    if (a.ctx) a.musicGain.gain.value = v;
});

// Each effect has its own chain of source, gain and, when panned, a panner. It bypasses musicGain,
// so the music volume does not touch it.
EM_JS(void, pl_audio_effect, (unsigned id, const char* path, int loop, float pitch, float pan, float gain), {
    var a = Module.plAudio;
    if (!a || !a.ctx || a.ctx.state !== "running") return;
    var buf = a.buffers[UTF8ToString(path)];
    if (!buf || buf === "pending") return;
    var s = a.ctx.createBufferSource();
    s.buffer = buf;
    s.loop = !!loop;
    s.playbackRate.value = pitch > 0 ? pitch : 1;
    var g = a.ctx.createGain();
    g.gain.value = gain;
    var out = g;
    if (pan !== 0 && a.ctx.createStereoPanner) {
        var pn = a.ctx.createStereoPanner();
        pn.pan.value = Math.max(-1, Math.min(1, pan));
        g.connect(pn);
        out = pn;
    }
    s.connect(g);
    out.connect(a.ctx.destination);
    a.voices[id] = s;
    s.onended = function() { delete a.voices[id]; };
    s.start();
});

// With all set, id is ignored. An id that has already ended is no longer in voices and is skipped.
EM_JS(void, pl_audio_stop_effect, (unsigned id, int all), {
    var a = Module.plAudio;
    if (!a) return;
    var ids = all ? Object.keys(a.voices) : [id];
    ids.forEach(function(k) {
        var s = a.voices[k];
        if (!s) return;
        try { s.stop(); } catch (e) {}
        delete a.voices[k];
    });
});
// clang-format on

namespace plweb {

// The page's audio object is made once; a later WebAudio finds its decoded buffers still there.
WebAudio::WebAudio() { pl_audio_init(); }

WebAudio::~WebAudio() {
    pl_audio_stop_effect(0, 1);
    pl_audio_music("", 0, 0, 0);
}

// Both outcomes are remembered, so a missing file is looked up and logged once. True means that
// the bytes were found, not that they decode.
bool WebAudio::load(const std::string& path) {
    auto it = loaded_.find(path);
    if (it != loaded_.end()) return it->second;
    std::string bytes;
    bool ok = eng::FileUtils::getInstance().getContents(path, &bytes) && !bytes.empty();
    if (ok)
        pl_audio_load(path.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()),
                      static_cast<int>(bytes.size()));
    else
        eng::log("web: sound %s is missing; it plays nothing", path.c_str());
    loaded_[path] = ok;
    return ok;
}

void WebAudio::preloadMusic(const std::string& path) { load(path); }

void WebAudio::playMusic(const std::string& path, bool loop) {
    // A missing file returns before any state changes, so the current track plays on.
    if (!load(path)) return;
    musicPath_ = path;
    musicLoop_ = loop;
    musicPlaying_ = true;
    pl_audio_music(path.c_str(), loop ? 1 : 0, 1, 0);
}

void WebAudio::stopMusic(bool release) {
    (void)release;  // decoded tracks are small; they stay
    musicPlaying_ = false;
    pl_audio_music("", 0, 0, 0);
}

// musicPlaying_ falls to false, but path and loop flag stay for resumeMusic.
void WebAudio::pauseMusic() {
    if (!musicPlaying_) return;
    musicPlaying_ = false;
    pl_audio_music("", 0, 0, 1);
}

// stopMusic keeps the path too, so this also starts a stopped track again.
void WebAudio::resumeMusic() {
    if (musicPlaying_ || musicPath_.empty()) return;
    musicPlaying_ = true;
    pl_audio_music(musicPath_.c_str(), musicLoop_ ? 1 : 0, 1, 0);
}

void WebAudio::rewindMusic() {
    if (musicPath_.empty()) return;
    pl_audio_music("", 0, 0, 0);
    if (musicPlaying_) pl_audio_music(musicPath_.c_str(), musicLoop_ ? 1 : 0, 1, 0);
}

void WebAudio::setMusicVolume(float v) {
    musicVolume_ = std::clamp(v, 0.f, 1.f);
    pl_audio_music_volume(musicVolume_);
}

void WebAudio::preloadEffect(const std::string& path) { load(path); }
// The buffer and its loaded_ entry stay together, so a later playEffect still finds the sound.
void WebAudio::unloadEffect(const std::string& path) { (void)path; }

// A non-zero id means only that the file was found; the page may still drop the effect.
unsigned WebAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    if (!load(path)) return 0;
    unsigned id = ++nextId_;
    // 0 stands for failure, so it is skipped when the counter wraps from 4294967295.
    if (id == 0) id = ++nextId_;
    // The effects volume is multiplied in at the start: gain 1.5 is clamped to 1 and at volume 0.5
    // plays at 0.5. Later volume changes reach only new effects.
    pl_audio_effect(id, path.c_str(), loop ? 1 : 0, pitch, pan, std::clamp(gain, 0.f, 1.f) * effectsVolume_);
    return id;
}

void WebAudio::stopEffect(unsigned id) { pl_audio_stop_effect(id, 0); }
// Effects are short: pausing one ends it.
void WebAudio::pauseEffect(unsigned id) { pl_audio_stop_effect(id, 0); }
// Pausing has already ended the effect, so there is nothing to resume.
void WebAudio::resumeEffect(unsigned id) { (void)id; }
void WebAudio::stopAllEffects() { pl_audio_stop_effect(0, 1); }
void WebAudio::pauseAllEffects() { pl_audio_stop_effect(0, 1); }
void WebAudio::resumeAllEffects() {}
void WebAudio::setEffectsVolume(float v) { effectsVolume_ = std::clamp(v, 0.f, 1.f); }

}  // namespace plweb

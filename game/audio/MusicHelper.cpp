/*
 * Plays the music track and short effects through the audio engine, turning file names into full
 * paths in resolve before the engine sees them. The two switches act at different points: music
 * that is switched off is still loaded and started, but at volume 0, while a switched-off effect
 * is refused before its name is looked up. Pausing and resuming are plain volume changes that
 * neither read nor write the switch, so a caller has to consult it before resuming.
 */
#include "game/audio/MusicHelper.h"

#include <cstdio>

#include "engine/assets/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"

MusicHelper* MusicHelper::m_pSingleInstance = nullptr;

MusicHelper* MusicHelper::shared() {
    if (!m_pSingleInstance) m_pSingleInstance = new MusicHelper();
    return m_pSingleInstance;
}

MusicHelper::MusicHelper() {
    m_commonEffects = {
        "sound/click.mp3",       "sound/hover.ogg",       "sound/hitcoll2.ogg",   "sound/pop_star.mp3",
        "sound/hwin.ogg",        "sound/ready.mp3",       "sound/score.ogg",      "sound/exp5/combo11.ogg",
        "sound/exp5/combo6.ogg", "sound/exp5/combo1.ogg", "sound/exp5/combo.ogg", "sound/achieveOneAch.mp3",
    };
    // Numbers 01 to 15 are the names chainlink::linkSound can return; if its cap of 15 grows, this
    // bound has to grow with it.
    for (int i = 1; i <= 15; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "soundapp/line_connect_%02d.mp3", i);
        m_commonEffects.emplace_back(name);
    }
    for (const char* n : {"soundapp/wait_hint.mp3", "soundapp/gettask.ogg", "soundapp/bt_tools_0.ogg",
                          "soundapp/bt_tools_1.ogg", "soundapp/bt_tools_2.mp3", "soundapp/tool_create.mp3"})
        m_commonEffects.emplace_back(n);
}

// A name that is not in the search paths is handed on as it is: the backend
// reports the missing file and plays nothing.
std::string MusicHelper::resolve(const char* file) {
    std::string full = eng::FileUtils::getInstance().fullPathForFilename(file);
    if (full.empty()) {
        eng::log("MusicHelper: sound \"%s\" not found in the search paths", file);
        return file;
    }
    return full;
}

void MusicHelper::loadCOMMONEffect() {
    auto* audio = eng::AudioEngine::getInstance();
    for (const auto& name : m_commonEffects) audio->preloadEffect(resolve(name.c_str()));
}

void MusicHelper::playMusic(const char* file, bool loop) {
    // Checked before the stop below, so a call without a name leaves the current track playing.
    if (!file || !*file) {
        eng::log("MusicHelper: playMusic without a file name; music unchanged");
        return;
    }
    auto* audio = eng::AudioEngine::getInstance();
    audio->stopBackgroundMusic(true);
    std::string path = resolve(file);
    audio->preloadBackgroundMusic(path);
    audio->playBackgroundMusic(path, loop);
    // A muted track runs on at volume 0, so switching music on again takes a volume change and no
    // restart.
    audio->setBackgroundMusicVolume(m_bPlayMusic ? 1.0f : 0.0f);
}

void MusicHelper::loadMusic(const char* file) {
    if (!file || !*file) {
        eng::log("MusicHelper: loadMusic without a file name; nothing loaded");
        return;
    }
    eng::AudioEngine::getInstance()->preloadBackgroundMusic(resolve(file));
}

int MusicHelper::playEffect(const char* file, bool loop) {
    // An off switch and a missing name both give -1, but only the missing name is logged.
    if (!m_bPlayEffect) return -1;
    if (!file || !*file) {
        eng::log("MusicHelper: playEffect without a file name; nothing played");
        return -1;
    }
    return static_cast<int>(
        eng::AudioEngine::getInstance()->playEffect(resolve(file), loop, 1.0f, 0.0f, 1.0f));
}

void MusicHelper::pauseMusic() { eng::AudioEngine::getInstance()->setBackgroundMusicVolume(0.0f); }

void MusicHelper::resumeMusic() { eng::AudioEngine::getInstance()->setBackgroundMusicVolume(1.0f); }

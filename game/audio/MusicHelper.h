// The one front to the audio service: the looping music track, short effects,
// the preload list, and the player's two switches (not stored; on at every start).
#pragma once
#include <string>
#include <vector>

class MusicHelper {
public:
    static MusicHelper* shared();

    // Preloads every name of the common list, in order.
    void loadCOMMONEffect();
    // Stops and releases the current track, then starts `file`; volume follows the music switch.
    void playMusic(const char* file, bool loop);
    void loadMusic(const char* file);
    // -1 when effects are off (nothing plays); otherwise the audio service's sound id.
    int playEffect(const char* file, bool loop = false);
    // Volume only: the track keeps running.
    void pauseMusic();
    void resumeMusic();

    // Writing a switch does not change the volume; callers apply it.
    void setm_bPlayMusic(bool on) { m_bPlayMusic = on; }
    bool getm_bPlayMusic() const { return m_bPlayMusic; }
    void setm_bPlayEffect(bool on) { m_bPlayEffect = on; }
    bool getm_bPlayEffect() const { return m_bPlayEffect; }

    const std::vector<std::string>& getCommonEffects() const { return m_commonEffects; }

    static MusicHelper* m_pSingleInstance;

private:
    MusicHelper();
    static std::string resolve(const char* file);

    bool m_bPlayMusic = true;
    bool m_bPlayEffect = true;
    std::vector<std::string> m_commonEffects;
};

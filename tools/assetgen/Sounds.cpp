// Every sound the game names, synthesized: short tones with envelopes for the
// effects and an eight-second loop for the music. They are written as 16-bit
// mono WAV at 22050 Hz under the game's own names (".mp3", ".ogg"); the audio
// backend tells the format from the content.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/Families.h"

namespace assetgen {
namespace {

// Used both to synthesize and as the rate handed on with the samples; the two must agree or pitch
// and length would shift.
constexpr int kRate = 22050;
constexpr float kPi = 3.14159265f;

enum class Wave { SINE, TRIANGLE, SQUARE };

// A mono mixing buffer of fixed length. Tones and noise are added to what is already there, so
// overlapping sounds sum, and whatever runs past the end is cut off. Levels are limited only in
// pcm, after all the mixing.
class Synth {
public:
    explicit Synth(float seconds) : buf_(size_t(seconds * kRate), 0.f) {}

    // A tone gliding from f0 to f1 (Hz) with a short attack and an exponential decay.
    void tone(float start, float dur, float f0, float f1, Wave w, float amp, float attack = 0.005f,
              float decay = 6.f) {
        size_t s0 = size_t(start * kRate), n = size_t(dur * kRate);
        double phase = 0;
        for (size_t i = 0; i < n && s0 + i < buf_.size(); ++i) {
            float t = float(i) / kRate, u = t / dur;
            float f = f0 + (f1 - f0) * u;
            // Phase is summed in cycles, sample by sample, because the frequency moves during a
            // glide; multiplying the current frequency by the time would overshoot the target
            // pitch. At a steady 880 Hz each sample adds about 0.04, or 25 samples a cycle.
            phase += f / kRate;
            float p = float(phase - std::floor(phase));
            // p runs from 0 to 1 within a cycle. The triangle goes from 1 at p = 0 through 0 at
            // 0.25 to -1 at 0.5. The square stays at 0.6, as at full height it would be much
            // louder than a sine of the same amp.
            float v = w == Wave::SINE       ? std::sin(2 * kPi * p)
                      : w == Wave::TRIANGLE ? 4 * std::fabs(p - 0.5f) - 1
                                            : (p < 0.5f ? 0.6f : -0.6f);
            // Three factors: a linear attack, a decay over the share of the duration, and a 4 ms
            // fade at the end. As decay works on u, the same number shapes short and long notes
            // alike. With decay 2 the level is still 0.14 at the end, and without the fade it
            // would stop with a click.
            float env = std::min(1.f, t / attack) * std::exp(-decay * u) * std::min(1.f, (dur - t) / 0.004f);
            buf_[s0 + i] += amp * env * v;
        }
    }
    void noise(float start, float dur, float amp, float decay = 8.f) {
        size_t s0 = size_t(start * kRate), n = size_t(dur * kRate);
        float last = 0;
        for (size_t i = 0; i < n && s0 + i < buf_.size(); ++i) {
            seed_ = seed_ * 1664525u + 1013904223u;  // fixed generator: the same bytes every run
            // The top 24 bits fit a float exactly and map to -1 up to just under 1. The low bits
            // of such a generator are its least random.
            float white = float(seed_ >> 8) / float(1 << 24) * 2 - 1;
            last = 0.6f * last + 0.4f * white;  // a little softer than white
            buf_[s0 + i] += amp * last * std::exp(-decay * float(i) / n);
        }
    }
    std::vector<int16_t> pcm() const {
        std::vector<int16_t> out(buf_.size());
        for (size_t i = 0; i < buf_.size(); ++i) {
            float v = std::max(-1.f, std::min(1.f, buf_[i]));
            // Full level maps to 30000, a little under the 16-bit limit of 32767. A mix of 1.3 is
            // clamped to 1 first, where a plain cast could overflow.
            out[i] = int16_t(std::lround(v * 30000));
        }
        return out;
    }

private:
    std::vector<float> buf_;
    uint32_t seed_ = 12345;
};

// Twelve semitones double the frequency: 12 gives 880 Hz, 3 gives about 523 Hz.
float note(int semitonesFromA4) { return 440.f * std::pow(2.f, semitonesFromA4 / 12.f); }
// Notes used below, as semitones from A4.
constexpr int C5 = 3, D5 = 5, E5 = 7, G5 = 10, A5 = 12, C6 = 15, E6 = 19, G4 = -2, B5 = 14;

Synth arpeggio(const std::vector<int>& notes, float step, Wave w) {
    // The extra 0.25 s holds the tail of the last note. Four notes at 0.09 make 0.61 s; the last
    // starts at 0.27 and ends at 0.58.
    Synth s(step * notes.size() + 0.25f);
    for (size_t i = 0; i < notes.size(); ++i) {
        bool last = i + 1 == notes.size();
        // Earlier notes last 1.6 steps, so each runs into the next but not the one after. At most
        // two sound together, peaking at 0.7, below the clamp.
        s.tone(step * i, last ? step + 0.22f : step * 1.6f, note(notes[i]), note(notes[i]), w, 0.35f, 0.005f,
               last ? 4.f : 5.f);
    }
    return s;
}

struct Effect {
    const char* file;
    std::function<Synth()> make;
};

// The table is built on the first call and kept. It holds recipes, not samples: a sound is
// synthesized only when its make is called. A new entry needs no change in makeSounds, but its
// Synth must be long enough for its tones.
const std::vector<Effect>& effects() {
    static const std::vector<Effect> list = {
        {"sound/click.mp3",
         [] {
             Synth s(0.05f);
             s.tone(0, 0.045f, 1300, 900, Wave::SQUARE, 0.35f, 0.001f, 8);
             return s;
         }},
        {"sound/hover.ogg",
         [] {
             Synth s(0.08f);
             s.tone(0, 0.07f, 880, 880, Wave::SINE, 0.4f);
             return s;
         }},
        {"sound/hitcoll2.ogg",
         [] {
             Synth s(0.12f);
             // Noise gives the knock and the falling tone the body. Their amps add up to 1, so
             // this cannot clip.
             s.noise(0, 0.08f, 0.5f);
             s.tone(0, 0.12f, 220, 80, Wave::SINE, 0.5f);
             return s;
         }},
        {"sound/pop_star.mp3",
         [] {
             Synth s(0.14f);
             s.tone(0, 0.13f, 900, 300, Wave::SINE, 0.5f, 0.002f, 4);
             return s;
         }},
        {"sound/hwin.ogg",
         [] {
             return arpeggio({C5, E5, G5, C6}, 0.09f, Wave::TRIANGLE);
         }},
        {"sound/ready.mp3",
         [] {
             Synth s(0.35f);
             s.tone(0, 0.1f, 660, 660, Wave::SINE, 0.45f);
             s.tone(0.18f, 0.15f, 880, 880, Wave::SINE, 0.45f);
             return s;
         }},
        {"sound/score.ogg",
         [] {
             Synth s(0.14f);
             s.tone(0, 0.13f, 600, 1200, Wave::TRIANGLE, 0.4f, 0.003f, 3);
             return s;
         }},
        {"sound/exp5/combo11.ogg",
         [] {
             return arpeggio({C5, E5, G5, C6, E6}, 0.06f, Wave::TRIANGLE);
         }},
        {"sound/exp5/combo6.ogg",
         [] {
             return arpeggio({D5, G5, B5}, 0.07f, Wave::TRIANGLE);
         }},
        {"sound/exp5/combo1.ogg",
         [] {
             return arpeggio({E5, A5}, 0.08f, Wave::SINE);
         }},
        {"sound/exp5/combo.ogg",
         [] {
             return arpeggio({C5, G5}, 0.08f, Wave::SINE);
         }},
        {"sound/achieveOneAch.mp3",
         [] {
             return arpeggio({G4, C5, E5, G5, C6}, 0.09f, Wave::TRIANGLE);
         }},
        {"soundapp/wait_hint.mp3",
         [] {
             Synth s(0.5f);
             s.tone(0, 0.45f, note(E6), note(E6), Wave::SINE, 0.3f, 0.005f, 5);
             s.tone(0.12f, 0.35f, note(B5), note(B5), Wave::SINE, 0.25f, 0.005f, 5);
             return s;
         }},
        {"soundapp/gettask.ogg",
         [] {
             Synth s(0.3f);
             s.tone(0, 0.07f, note(B5), note(B5), Wave::SQUARE, 0.25f, 0.002f, 2);
             // Starts just as the first tone ends, at 0.07 s; the fade and the attack hide the
             // join.
             s.tone(0.07f, 0.22f, note(E6), note(E6), Wave::SQUARE, 0.25f, 0.002f, 5);
             return s;
         }},
        {"soundapp/bt_tools_0.ogg",
         [] {
             Synth s(0.28f);
             s.tone(0, 0.26f, 300, 1200, Wave::TRIANGLE, 0.45f, 0.01f, 2);
             return s;
         }},
        {"soundapp/bt_tools_1.ogg",
         [] {
             Synth s(0.24f);
             s.noise(0, 0.06f, 0.6f);
             // With the noise the amps total 1.4, so the clamp in pcm may come into play here.
             s.tone(0, 0.22f, 130, 50, Wave::SINE, 0.8f, 0.002f, 5);
             return s;
         }},
        {"soundapp/bt_tools_2.mp3",
         [] {
             Synth s(0.36f);
             // Four falling chirps, each 180 Hz below the one before: the first goes from 1200 to
             // 900, the last from 660 to 360, ending at 0.29 s.
             for (int i = 0; i < 4; ++i)
                 s.tone(0.07f * i, 0.08f, 1200 - 180 * i, 900 - 180 * i, Wave::TRIANGLE, 0.35f);
             s.noise(0, 0.3f, 0.15f, 3);
             return s;
         }},
        {"soundapp/tool_create.mp3",
         [] {
             Synth s(0.25f);
             s.tone(0, 0.22f, note(C5), note(C5), Wave::TRIANGLE, 0.3f, 0.003f, 5);
             s.tone(0, 0.22f, note(G5), note(G5), Wave::TRIANGLE, 0.25f, 0.003f, 5);
             s.tone(0, 0.05f, 1800, 2400, Wave::SINE, 0.15f, 0.001f, 3);
             return s;
         }},
    };
    return list;
}

// Chain sounds 1..15 climb a pentatonic scale, so a longer chain sounds higher.
Synth linkSound(int n) {
    static const int steps[5] = {0, 2, 4, 7, 9};
    // Five steps to an octave: n = 1 gives 3 (C5), 6 gives 15 (C6), 15 gives 3 + 24 + 9 = 36, or
    // 3520 Hz. n must be at least 1, or the index turns negative.
    int semis = C5 + 12 * ((n - 1) / 5) + steps[(n - 1) % 5];
    Synth s(0.16f);
    s.tone(0, 0.15f, note(semis), note(semis), Wave::SINE, 0.45f, 0.003f, 5);
    // A faint octave above. For n = 15 it is 7040 Hz, still under the 11025 Hz that this sample
    // rate can carry; much longer chains would go past it.
    s.tone(0, 0.08f, note(semis + 12), note(semis + 12), Wave::TRIANGLE, 0.1f, 0.003f, 6);
    return s;
}

// "bgbird3": eight seconds (four bars at 120 bpm) of C - Am - F - G with a soft
// melody and a few bird chirps; every note ends inside the loop, so it loops cleanly.
Synth music() {
    const float beat = 0.5f, length = 16 * beat;
    Synth s(length);
    const int roots[4] = {C5 - 24, A5 - 36, C5 - 31, G4 - 12};  // C3, A2, F2, G3
    const int melody[32] = {E5, G5, A5, G5,      E5, D5, C5, D5, C5, E5, A5, G5, E5, C5, D5, E5,
                            C5, D5, C5, A5 - 12, C5, D5, E5, G5, D5, E5, G5, A5, G5, E5, D5, C5};
    // The bar's root on every beat, each a little shorter than the beat so that repeats stay
    // separate.
    for (int bar = 0; bar < 4; ++bar)
        for (int b = 0; b < 4; ++b)
            s.tone((bar * 4 + b) * beat, beat * 0.95f, note(roots[bar]), note(roots[bar]), Wave::TRIANGLE,
                   0.16f, 0.01f, 3);
    // Eighth notes, one every 0.25 s and 0.45 s long, so each overlaps the next. Bass, two melody
    // notes and a chirp reach at most 0.16 + 0.36 + 0.07 = 0.59, clear of the clamp.
    for (int i = 0; i < 32; ++i)
        s.tone(i * beat / 2, beat * 0.9f, note(melody[i]), note(melody[i]), Wave::SINE, 0.18f, 0.01f, 4);
    const float chirps[] = {1.25f, 1.4f, 4.6f, 4.72f, 6.3f};
    for (float t : chirps) s.tone(t, 0.07f, 2600, 3900, Wave::SINE, 0.07f, 0.005f, 2);
    return s;
}

}  // namespace

// Renders, converts and hands over one sound at a time. The numbered names run from 01 to 15, with
// the leading zero, matching the range linkSound is written for.
void makeSounds(Assets& a) {
    for (const Effect& e : effects()) a.sound(e.file, e.make().pcm(), kRate);
    for (int n = 1; n <= 15; ++n) {
        char name[40];
        std::snprintf(name, sizeof name, "soundapp/line_connect_%02d.mp3", n);
        a.sound(name, linkSound(n).pcm(), kRate);
    }
    a.sound("sound/bgbird3.mp3", music().pcm(), kRate);
}

}  // namespace assetgen

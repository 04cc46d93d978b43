// Two music loops: a calm one for the menus and a driving one for the levels. Each is a
// small drum, bass, pad and bell arrangement rendered note by note; the reverb tail that
// runs past the end is folded back over the start, so the loop joins without a seam.
#include "SoundFiles.h"
#include "Sounds.h"

#include <cstdio>
#include <vector>

namespace art {

namespace {

constexpr float R = kMusicRate;

float midiHz(int note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

class Song {
public:
    Song(float bpm, int bars) : beat_(60 / bpm), length_(size_t(bars * 4 * 60 / bpm * R)) {
        size_t total = length_ + size_t(5 * R);
        l_.assign(total, 0);
        r_.assign(total, 0);
        send_.assign(total, 0);
    }
    float beat() const { return beat_; }
    float bar() const { return beat_ * 4; }

    void kick(float at, float gain) {
        float phase = 0;
        note(at, 0.45f, 0, [&](float t) {
            phase += (48 + 110 * decay(t, 0.028f)) / R;
            return std::sin(tau * phase) * hit(t, 0.001f, 0.22f) * gain;
        });
    }
    void snare(float at, float gain, float length = 0.11f) {
        Noise n(seed_++);
        Biquad bp = Biquad::bandpass(R, 1900, 0.7f), hp = Biquad::highpass(R, 400);
        float phase = 0;
        note(at, 0.5f, -0.1f, [&](float t) {
            phase += 185 / R;
            return (hp(bp(n())) * 2.2f * hit(t, 0.001f, length) + std::sin(tau * phase) * hit(t, 0.001f, 0.05f) * 0.5f) * gain;
        }, 0.07f);
    }
    void hat(float at, float gain, bool open = false) {
        Noise n(seed_++);
        Biquad hp = Biquad::highpass(R, 7500), bp = Biquad::bandpass(R, 10000, 1.2f);
        note(at, open ? 0.4f : 0.12f, 0.25f, [&](float t) { return bp(hp(n())) * 2.5f * hit(t, 0.0008f, open ? 0.12f : 0.03f) * gain; });
    }
    void bass(float at, float length, int midi, float gain) {
        float f = midiHz(midi), phase = 0;
        Biquad lp;
        note(at, length + 0.08f, 0, [&](float t) {
            lp.setLowpass(R, 260 + 700 * decay(t, 0.12f), 1.1f);
            phase = std::fmod(phase + f / R, 1.0f);
            float v = saw(phase, f / R) * 0.6f + std::sin(tau * phase) * 0.6f;
            return lp(v) * gate(t, 0.005f, length, 0.06f) * gain;
        });
    }
    void pad(float at, float length, const std::vector<int>& chord, float gain) {
        for (size_t k = 0; k < chord.size(); ++k)
            for (int v = -1; v <= 1; ++v) {
                float f = midiHz(chord[k]) * std::pow(2.0f, v * 0.08f / 12), phase = 0.31f * float(k + v + 1);
                Biquad lp = Biquad::lowpass(R, 1300, 0.8f);
                note(at, length + 0.8f, v * 0.55f, [&](float t) {
                    phase = std::fmod(phase + f / R, 1.0f);
                    return lp(saw(phase, f / R)) * gate(t, 0.35f, length, 0.7f) * gain / 3;
                }, 0.35f);
            }
    }
    void bell(float at, int midi, float gain, float pan = 0.3f) {
        float f = midiHz(midi), pc = 0, pm = 0;
        note(at, 1.6f, pan, [&](float t) {
            pm += f * 2 / R;
            pc += f / R;
            float index = 1.4f * decay(t, 0.25f);
            return std::sin(tau * pc + index * std::sin(tau * pm)) * hit(t, 0.003f, 0.5f) * gain;
        }, 0.45f);
    }

    // Mixes in the reverb, folds the overrun onto the start and returns the finished loop.
    void finish(Samples& left, Samples& right) {
        Reverb rl(R, 0.72f, 0.45f, 0), rr(R, 0.72f, 0.45f, 23);
        for (size_t i = 0; i < send_.size(); ++i) {
            l_[i] += rl(send_[i]) * 0.9f;
            r_[i] += rr(send_[i]) * 0.9f;
        }
        for (size_t i = length_; i < l_.size(); ++i) {
            l_[i - length_] += l_[i];
            r_[i - length_] += r_[i];
        }
        l_.resize(length_);
        r_.resize(length_);
        normalise({&l_, &r_}, 0.95f);
        for (size_t i = 0; i < length_; ++i) {
            l_[i] = drive(l_[i], 1.3f);
            r_[i] = drive(r_[i], 1.3f);
        }
        normalise({&l_, &r_}, 0.89f);
        left = std::move(l_);
        right = std::move(r_);
    }

private:
    // Renders one sound from `at` seconds for `length` seconds, panned (-1 left .. 1 right),
    // with part of it sent to the reverb.
    template <class F> void note(float at, float length, float pan, F&& voice, float sendLevel = 0.05f) {
        size_t start = size_t(at * R), n = size_t(length * R);
        float gl = std::sqrt(0.5f * (1 - pan)), gr = std::sqrt(0.5f * (1 + pan));
        for (size_t i = 0; i < n && start + i < l_.size(); ++i) {
            float v = voice(i / R);
            l_[start + i] += v * gl;
            r_[start + i] += v * gr;
            send_[start + i] += v * sendLevel;
        }
    }

    float beat_;
    size_t length_;
    Samples l_, r_, send_;
    uint64_t seed_ = 100;
};

struct Chord {
    int root;
    std::vector<int> tones;
};

void saveOgg(Output& out, Song& song, const std::string& file, const std::string& use) {
    Samples l, r;
    song.finish(l, r);
    if (!writeOgg(out.place(file).string(), l, r, kMusicRate, 0.2f)) {
        out.fail("could not write " + file);
        return;
    }
    char size[64];
    std::snprintf(size, sizeof size, "ogg stereo %d Hz %.2f s", kMusicRate, l.size() / R);
    out.record(file, size, use);
}

void levelMusic(Output& out) {
    // A minor, 120 beats a minute, 16 bars: 32 seconds.
    Song s(120, 16);
    const Chord Am{45, {57, 60, 64}}, F{41, {53, 57, 60}}, C{48, {55, 60, 64}}, G{43, {55, 59, 62}}, E{40, {56, 59, 64}};
    const std::vector<Chord> prog{Am, F, C, G, Am, F, G, E};
    const int tune[8][8] = {{76, -1, 74, 76, -1, 79, 76, 74}, {72, -1, 69, 72, -1, 74, 72, 69},
                            {76, -1, 79, 81, -1, 79, 76, 74}, {74, -1, 71, 74, -1, 76, 74, 71},
                            {76, -1, 74, 76, -1, 81, 79, 76}, {72, -1, 74, 72, -1, 69, 72, 74},
                            {74, -1, 71, 74, -1, 79, 74, 71}, {71, -1, 68, 71, -1, 76, -1, -1}};
    const float b = s.beat();
    for (int bar = 0; bar < 16; ++bar) {
        const Chord& ch = prog[bar % 8];
        float t0 = bar * s.bar();
        bool full = bar >= 4;
        s.pad(t0, s.bar() - 0.05f, ch.tones, 0.14f);
        // Bass: steady eighths with an octave lift on the last one.
        for (int e = 0; e < 8; ++e) {
            if (!full && e % 2) continue;
            s.bass(t0 + e * b / 2, full ? b / 2 - 0.04f : b - 0.05f, ch.root + (e == 7 ? 12 : 0), 0.5f);
        }
        // Drums: a marching snare over a straight kick.
        for (int beat = 0; beat < 4; ++beat) {
            float t = t0 + beat * b;
            if (beat % 2 == 0 || full) s.kick(t, beat % 2 == 0 ? 0.9f : 0.5f);
            if (full && beat == 1) s.kick(t + b * 0.5f, 0.6f);
            if (full && beat % 2 == 1) s.snare(t, 0.42f);
            for (int h = 0; h < 2; ++h) s.hat(t + h * b / 2, h ? 0.06f : 0.11f, h && beat == 3 && bar % 2);
            if (full) {
                s.snare(t + b * 0.75f, 0.06f, 0.04f); // ghost note before each beat
            }
        }
        if (bar % 4 == 3) // a roll into the next phrase
            for (int k = 0; k < 8; ++k) s.snare(t0 + 3 * b + k * b / 8, 0.1f + 0.03f * k, 0.045f);
        if (bar >= 8)
            for (int e = 0; e < 8; ++e)
                if (tune[bar % 8][e] > 0) s.bell(t0 + e * b / 2, tune[bar % 8][e], 0.22f);
    }
    saveOgg(out, s, "level_music.ogg", "background music of a squad level (loops)");
}

void menuMusic(Output& out) {
    // D minor, 96 beats a minute, 12 bars: 30 seconds.
    Song s(96, 12);
    const Chord Dm{38, {53, 57, 62}}, Bb{34, {53, 58, 62}}, F{41, {53, 57, 60}}, C{36, {52, 55, 60}};
    const std::vector<Chord> prog{Dm, Bb, F, C};
    const float b = s.beat();
    for (int bar = 0; bar < 12; ++bar) {
        const Chord& ch = prog[bar % 4];
        float t0 = bar * s.bar();
        s.pad(t0, s.bar() - 0.05f, ch.tones, 0.16f);
        s.bass(t0, 2 * b - 0.05f, ch.root + 12, 0.45f);
        s.bass(t0 + 2 * b, 2 * b - 0.05f, ch.root + (bar % 2 ? 19 : 12), 0.4f);
        // Arpeggio over the chord, an octave up, rising then falling.
        const int order[8] = {0, 1, 2, 1, 0, 1, 2, 1};
        for (int e = 0; e < 8; ++e) {
            int note = ch.tones[size_t(order[e])] + 12 + (e == 2 || e == 6 ? 12 : 0);
            s.bell(t0 + e * b / 2, note, e % 2 ? 0.08f : 0.12f, e % 2 ? -0.35f : 0.35f);
        }
        if (bar >= 4) {
            s.kick(t0, 0.6f);
            s.kick(t0 + 2 * b, 0.45f);
            s.snare(t0 + 3 * b, 0.22f, 0.16f);
            for (int beat = 0; beat < 4; ++beat) s.hat(t0 + beat * b + b / 2, 0.06f);
        }
        if (bar >= 8) // the tune in the last phrase
            s.bell(t0, ch.tones[2] + 24, 0.12f, 0);
    }
    saveOgg(out, s, "menu_music.ogg", "music of the squad and sniper menus (loops)");
}

void missionMusic(Output& out) {
    // E minor, 84 beats a minute, 12 bars: a slow pulse under held chords while the player waits
    // for the shot.
    Song s(84, 12);
    const Chord Em{40, {52, 55, 59}}, C{36, {52, 55, 60}}, Am{33, {52, 57, 60}}, B{35, {51, 54, 59}};
    const std::vector<Chord> prog{Em, Em, C, B, Em, Am, C, B};
    const float b = s.beat();
    for (int bar = 0; bar < 12; ++bar) {
        const Chord& ch = prog[bar % 8];
        float t0 = bar * s.bar();
        s.pad(t0, s.bar() - 0.05f, ch.tones, 0.15f);
        // A heartbeat: two kicks close together on the first and third beats.
        for (int beat : {0, 2}) {
            s.kick(t0 + beat * b, 0.7f);
            s.kick(t0 + beat * b + b * 0.3f, 0.4f);
        }
        for (int e = 0; e < 8; ++e) s.bass(t0 + e * b / 2, b / 2 - 0.08f, ch.root + (e == 6 ? 7 : 0), e % 2 ? 0.28f : 0.4f);
        if (bar >= 4) {
            for (int beat = 0; beat < 4; ++beat) s.hat(t0 + beat * b + b / 2, 0.05f);
            s.snare(t0 + 3 * b, 0.16f, 0.2f);
        }
        // A high bell now and then, like a glint in the scope.
        if (bar % 2 == 1) s.bell(t0 + 2.5f * b, ch.tones[2] + 24, 0.1f, bar % 4 == 1 ? 0.4f : -0.4f);
    }
    saveOgg(out, s, "mission_music.ogg", "background music of a sniper mission (loops)");
}

} // namespace

void makeMusic(Output& out) {
    menuMusic(out);
    levelMusic(out);
    missionMusic(out);
}

} // namespace art

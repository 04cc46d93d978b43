// Building blocks for the sound generator: filters, oscillators, envelopes and a small
// reverb, all on plain float sample buffers.
#pragma once
#include "Noise.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace art {

using Samples = std::vector<float>;
constexpr float tau = 2 * std::numbers::pi_v<float>;

// Second-order filter (the usual cookbook forms); coefficients can be changed while running
// for sweeps, the state carries on.
class Biquad {
public:
    static Biquad lowpass(float rate, float hz, float q = 0.707f);
    static Biquad highpass(float rate, float hz, float q = 0.707f);
    static Biquad bandpass(float rate, float hz, float q);
    void setLowpass(float rate, float hz, float q = 0.707f);
    void setHighpass(float rate, float hz, float q = 0.707f);
    void setBandpass(float rate, float hz, float q);
    float operator()(float x) {
        float y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

private:
    void set(float b0, float b1, float b2, float a0, float a1, float a2);
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

// Band-limited sawtooth and square by phase (0..1) and phase step, smoothing the jumps.
float polyBlep(float t, float dt);
inline float saw(float phase, float dt) { return 2 * phase - 1 - polyBlep(phase, dt); }
float square(float phase, float dt);

inline float decay(float t, float time) { return t < 0 ? 0 : std::exp(-t / time); }
// Linear attack, then exponential decay.
inline float hit(float t, float attack, float time) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / time);
}
// Attack, hold at 1 until `length`, release.
inline float gate(float t, float attack, float length, float release) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    if (t < length) return 1;
    return std::max(0.0f, 1 - (t - length) / release);
}

class Noise {
public:
    explicit Noise(uint64_t seed) : rng_(seed) {}
    float operator()() { return rng_.uniform() * 2 - 1; }

private:
    Rng rng_;
};

// A few comb and all-pass filters: enough room for a tail on shots and music.
class Reverb {
public:
    Reverb(float rate, float size, float damping, int spread = 0);
    float operator()(float x);

private:
    struct Line {
        std::vector<float> buf;
        size_t pos = 0;
        float store = 0;
    };
    std::vector<Line> combs_, allpasses_;
    float feedback_, damping_;
};

// Scales the buffers together so their loudest sample is `peak`.
void normalise(std::vector<Samples*> channels, float peak);
// Gentle saturation that keeps small signals as they are.
inline float drive(float x, float amount) { return std::tanh(x * amount) / std::tanh(amount); }

} // namespace art

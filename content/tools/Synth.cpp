/*
 * Provides the processing blocks for synthesised sound: second-order filters, a square wave with
 * softened edges, a reverb and a peak normaliser. The filters and the reverb hold state and work
 * one sample at a time, while the normaliser needs the finished channels.
 */
#include "Synth.h"

#include <algorithm>

namespace art {

// Dividing by a0 here spares the running filter that division.
void Biquad::set(float b0, float b1, float b2, float a0, float a1, float a2) {
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

void Biquad::setLowpass(float rate, float hz, float q) {
    // The cutoff is held to 0.45 of the rate, 9922.5 Hz at 22050, which keeps w below pi. q must
    // not be zero.
    float w = tau * std::min(hz, rate * 0.45f) / rate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::setHighpass(float rate, float hz, float q) {
    float w = tau * std::min(hz, rate * 0.45f) / rate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::setBandpass(float rate, float hz, float q) {
    float w = tau * std::min(hz, rate * 0.45f) / rate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::lowpass(float rate, float hz, float q) {
    Biquad b;
    b.setLowpass(rate, hz, q);
    return b;
}
Biquad Biquad::highpass(float rate, float hz, float q) {
    Biquad b;
    b.setHighpass(rate, hz, q);
    return b;
}
Biquad Biquad::bandpass(float rate, float hz, float q) {
    Biquad b;
    b.setBandpass(rate, hz, q);
    return b;
}

// t is the phase from 0 to 1 and dt its step per sample. The correction is non-zero only within
// one step of the wrap: -0.25 at t = dt/2, +0.25 at 1 - dt/2.
float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

float square(float phase, float dt) {
    float v = phase < 0.5f ? 1.0f : -1.0f;
    // The rise at phase 0 is added and the fall at 0.5 subtracted; exactly on either jump the
    // result is 0.
    v += polyBlep(phase, dt);
    v -= polyBlep(std::fmod(phase + 0.5f, 1.0f), dt);
    return v;
}

// size from 0 to 1 gives a feedback of 0.7 to 0.98; it must stay below 1 for the tail to die away.
Reverb::Reverb(float rate, float size, float damping, int spread) : feedback_(0.7f + 0.28f * size), damping_(damping) {
    // Delay lengths of the classic design, scaled to the sample rate; `spread` detunes a channel.
    const int comb[] = {1116, 1188, 1277, 1356, 1422, 1491};
    const int all[] = {556, 441, 341};
    float k = rate / 44100.0f;
    for (int n : comb) combs_.push_back({std::vector<float>(size_t((n + spread) * k)), 0, 0});
    for (int n : all) allpasses_.push_back({std::vector<float>(size_t((n + spread) * k)), 0, 0});
}

float Reverb::operator()(float x) {
    float out = 0;
    for (auto& c : combs_) {
        // The oldest sample is read before its slot is overwritten, so the delay equals the buffer
        // length.
        float y = c.buf[c.pos];
        c.store = y * (1 - damping_) + c.store * damping_;
        c.buf[c.pos] = x + c.store * feedback_;
        c.pos = (c.pos + 1) % c.buf.size();
        out += y;
    }
    out /= float(combs_.size());
    for (auto& a : allpasses_) {
        float b = a.buf[a.pos];
        a.buf[a.pos] = out + b * 0.5f;
        a.pos = (a.pos + 1) % a.buf.size();
        out = b - out;
    }
    return out;
}

// One gain for all channels keeps their balance: peaks of 0.5 and 0.25 with a target of 0.9 become
// 0.9 and 0.45.
void normalise(std::vector<Samples*> channels, float peak) {
    float m = 0;
    for (auto* ch : channels)
        for (float v : *ch) m = std::max(m, std::abs(v));
    // Silence is left as it is, which avoids dividing by zero.
    if (m <= 0) return;
    for (auto* ch : channels)
        for (float& v : *ch) v *= peak / m;
}

} // namespace art

// Game time in integer microseconds (summing float frame times drifts).
#pragma once
#include <cmath>
#include <cstdint>

namespace platform {

using Micros = int64_t;
inline constexpr Micros kMicrosPerSecond = 1'000'000;
inline constexpr Micros kFixedStep = 20'000; // 0.02 s of game time
inline Micros toMicros(double seconds) {
    return static_cast<Micros>(seconds * 1e6 + (seconds >= 0 ? 0.5 : -0.5));
}
inline float toSeconds(Micros us) { return static_cast<float>(static_cast<double>(us) / 1e6); }

class Clock {
public:
    // Starts a frame whose real (unscaled) length is `unscaled`; returns the game-time length.
    Micros beginFrame(Micros unscaled) {
        unscaledDelta_ = unscaled;
        unscaled_ += unscaled;
        // Carry the part of a microsecond each scaled frame rounds off, so game time does not
        // drift from unscaled time times the scale.
        scaledCarry_ += static_cast<double>(unscaled) * scale_;
        delta_ = static_cast<Micros>(std::llround(scaledCarry_));
        scaledCarry_ -= static_cast<double>(delta_);
        game_ += delta_;
        ++frame_;
        return delta_;
    }

    float timeScale() const { return scale_; }
    void setTimeScale(float s) { scale_ = s < 0 ? 0 : s; }

    Micros gameTime() const { return game_; }
    Micros unscaledTime() const { return unscaled_; }
    Micros delta() const { return delta_; }
    Micros unscaledDelta() const { return unscaledDelta_; }
    int64_t frame() const { return frame_; }

    // Seconds, for scripts.
    float time() const { return toSeconds(game_); }
    float deltaTime() const { return toSeconds(delta_); }
    float unscaledDeltaTime() const { return toSeconds(unscaledDelta_); }
    float fixedDeltaTime() const { return toSeconds(kFixedStep); }

    // While fixed steps run, the frame time scripts see is the fixed step.
    void setInFixedStep(bool b) { inFixed_ = b; }
    bool inFixedStep() const { return inFixed_; }

private:
    float scale_ = 1.0f;
    Micros game_ = 0, unscaled_ = 0, delta_ = 0, unscaledDelta_ = 0;
    double scaledCarry_ = 0; // microseconds owed to game time, |carry| <= 0.5
    int64_t frame_ = 0;
    bool inFixed_ = false;
};

} // namespace platform

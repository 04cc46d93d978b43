// Game time in integer microseconds (summing float frame times drifts).
#pragma once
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
        delta_ = scale_ > 0 ? toMicros(static_cast<double>(unscaled) / 1e6 * scale_) : 0;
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
    int64_t frame_ = 0;
    bool inFixed_ = false;
};

} // namespace platform

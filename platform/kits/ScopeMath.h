// The scope's maths: the field of view at a zoom scale, and the sway of a held rifle.
#pragma once
#include "platform/core/Math.h"

namespace platform {

// Field of view (degrees) at zoom scale 0..1 between the open and the fully zoomed view. The
// magnification (1 / tan of half the view) grows by the same factor for every step of the
// scale, so each wheel notch feels like the last.
inline float scopeFieldOfView(float openFov, float zoomFov, float scale) {
    scale = std::clamp(scale, 0.0f, 1.0f);
    const float a = std::tan(openFov * 0.5f * kDeg2Rad), b = std::tan(zoomFov * 0.5f * kDeg2Rad);
    return 2.0f * std::atan(a * std::pow(b / a, scale)) * kRad2Deg;
}

// The wander of a held rifle after `t` seconds: a slow figure of eight of `amount` degrees
// (yaw, pitch) at `speed` cycles per second, with a faster tremor on top.
inline Vec2 scopeSway(float t, float amount, float speed) {
    const float w = 2.0f * kPi * speed * t;
    return Vec2(std::sin(w) + 0.15f * std::sin(w * 4.3f + 1.0f), 0.5f * std::sin(2.0f * w + 0.7f) + 0.1f * std::sin(w * 5.1f)) *
           amount;
}

} // namespace platform

/*
 * Stateless helpers over glm for rotations, angles, interpolation and damped motion. Angles go in
 * and out in degrees and are turned into radians only around the trigonometric calls. eulerToQuat
 * and quatToEuler share one rotation order and must change together, while the angle and ping-pong
 * helpers build on repeat.
 */
#include "platform/core/Math.h"

namespace platform {

// The axis may have any length except zero, which cannot be normalized.
Quat angleAxis(float degrees, Vec3 axis) { return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis)); }

// Applied to a vector, the z turn comes first, then x, then y.
Quat eulerToQuat(Vec3 d) {
    return angleAxis(d.y, kUp) * angleAxis(d.x, kRight) * angleAxis(d.z, kForward);
}

static float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360; this brings it back to 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vec3 quatToEuler(Quat q) {
    // R = Ry * Rx * Rz; m[col][row] in glm.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float m12 = m[2][1], m10 = m[0][1], m11 = m[1][1], m02 = m[2][0], m22 = m[2][2];
    // In this order m12 is -sin(x). Rounding can push it just past 1, where asin would give NaN.
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Past about 89.2 degrees of pitch, cos(x) is so small that the terms for y and z are mostly
    // rounding error.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else {
        // Gimbal lock: fold z into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    // Compares squared length, so a forward shorter than 1e-6 gives the identity.
    if (glm::dot(forward, forward) < 1e-12f) return Quat(1, 0, 0, 0);
    Vec3 z = glm::normalize(forward);
    Vec3 x = glm::cross(up, z);
    if (glm::dot(x, x) < 1e-12f) {
        // Looking straight along up. Straight up or down is taken as pitching from forward,
        // so right stays right; for other up hints any perpendicular will do.
        Vec3 h = std::abs(z.y) < 0.99f ? kUp : (z.y > 0 ? -kForward : kForward);
        x = glm::cross(h, z);
    }
    x = glm::normalize(x);
    // up is only a hint: y is rebuilt from z and x so that the three axes are perpendicular.
    Vec3 y = glm::cross(z, x);
    glm::mat3 m(x, y, z);
    return glm::normalize(glm::quat_cast(m));
}

float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }

// floor rather than fmod makes negative input wrap upwards: repeat(-30, 360) is 330. The clamp
// takes up rounding at both ends.
float repeat(float t, float length) {
    if (length <= 0) return 0;
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// The shortest signed turn, above -180 and up to 180: from 350 to 10 the difference -340 repeats
// to 20; from 10 to 350 it is 340, which becomes -20.
float deltaAngle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// The result is not wrapped: half way from 350 to 10 is 360.
float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

Quat slerp(Quat a, Quat b, float t) { return glm::normalize(glm::slerp(a, b, clamp01(t))); }

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float len = glm::length(d);
    // The zero test matters when maxDelta is negative, as the division below would then be by
    // zero.
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}

// For length 3, t = 4 gives 3 - |4 - 3| = 2, already on the way back.
float pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    return length - std::abs(t - length);
}

// A critically damped spring. The caller keeps velocity between calls, as each step starts from
// the last one's speed. e approximates exp(-x).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance to maxSpeed * smoothTime limits the speed; the target is then moved
    // closer to match, and the real one is kept for the overshoot test.
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    if ((original - current > 0.0f) == (out > original)) {
        out = original;
        velocity = dt > 0 ? (out - original) / dt : 0;
    }
    return out;
}

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt, float maxSpeed) {
    // The same spring as the scalar form, but the speed limit and the overshoot test apply to
    // the vector: per axis, a diagonal move would run up to 1.7 times too fast.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    Vec3 original = target;
    float maxChange = maxSpeed * smoothTime;
    float len2 = glm::dot(change, change);
    if (len2 > maxChange * maxChange) change *= maxChange / std::sqrt(len2);
    target = current - change;
    Vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    Vec3 out = target + (change + temp) * e;
    // Positive when out lies beyond the target as seen from current.
    if (glm::dot(original - current, out - original) > 0.0f) {
        out = original;
        velocity = Vec3(0);
    }
    return out;
}

// The inputs need not be unit length; if either is nearly zero the answer is 0. The clamp keeps
// rounding from taking acos out of its range.
float angleBetween(Vec3 from, Vec3 to) {
    float d = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (d < 1e-15f) return 0;
    return std::acos(std::clamp(glm::dot(from, to) / d, -1.0f, 1.0f)) * kRad2Deg;
}

bool isFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace platform

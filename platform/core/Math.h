// Vector maths for the game: y up, left-handed, +z forward; Euler angles in degrees applied z, x, y.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kRight{1, 0, 0};
inline const Vec3 kUp{0, 1, 0};

// RGBA colour, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

// A rectangle (x, y, width, height); on screen it is in pixels from the top left, y down.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Rotation from Euler degrees: z first, then x, then y (about the world axes).
Quat eulerToQuat(Vec3 degrees);
// Euler degrees of a rotation, each in [0, 360).
Vec3 quatToEuler(Quat q);
// Rotation whose forward (+z) looks along `forward` with `up` as the up hint.
Quat lookRotation(Vec3 forward, Vec3 up = kUp);
Quat angleAxis(float degrees, Vec3 axis);

float clamp01(float t);
float lerp(float a, float b, float t);             // t clamped to 0..1
float lerpAngle(float a, float b, float t);        // degrees, the short way round; t clamped
Vec3 lerp(Vec3 a, Vec3 b, float t);                 // t clamped
Quat slerp(Quat a, Quat b, float t);                // t clamped
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
float pingPong(float t, float length);
float repeat(float t, float length);
float deltaAngle(float current, float target);     // shortest signed difference in degrees
// Critically damped spring toward target; `velocity` is the caller's state.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = INFINITY);
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed = INFINITY);
float angleBetween(Vec3 from, Vec3 to); // degrees, 0..180
bool isFinite(Vec3 v);

} // namespace platform

namespace platform {
struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1}; // unit length
    Vec3 at(float d) const { return origin + direction * d; }
};
} // namespace platform

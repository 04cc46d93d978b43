/*
 * Checks the scalar, vector, rotation and smoothDamp helpers against numbers worked out
 * beforehand. The scalar and rotation tests make their calls while filling a local table, then one
 * loop compares each row and names it on failure. Rotations are judged by where they send a
 * direction, since q and -q turn alike yet differ in sign. smoothDamp keeps its velocity in a
 * variable the caller passes in, so a fresh run must reset that as well as the position.
 */
#include "platform/core/Math.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;

namespace {
// The tolerance bounds each axis by itself, not the distance between the points, and 0 demands an
// exact match.
void expectNear(Vec3 got, Vec3 want, float tol, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}
// Sine and cosine of 45 degrees, about 0.7071: the two parts of a unit direction half way between
// two axes.
const float kS45 = std::sqrt(0.5f);
} // namespace

TEST(Math, ScalarHelpers) {
    // lerpAngle does not wrap its result: 350 to 10 is a turn of +20, so half way is 360, not 0,
    // and 0 to 270 goes -90, so half way is -45. pingPong with length 2 repeats every 4: 5.5 is
    // 1.5 into the second period, still rising, hence 1.5.
    struct Case {
        const char* what;
        float got, want;
    } cases[] = {
        {"lerp", lerp(0, 10, 0.25f), 2.5f},
        {"lerp clamps t above", lerp(0, 10, 1.5f), 10},
        {"lerp clamps t below", lerp(0, 10, -1), 0},
        {"lerp downward", lerp(4, -4, 0.75f), -2},
        {"lerpAngle across 360", lerpAngle(350, 10, 0.5f), 360},
        {"lerpAngle across 0", lerpAngle(10, 350, 0.5f), 0},
        {"lerpAngle takes the short way", lerpAngle(0, 270, 0.5f), -45},
        {"lerpAngle clamps t", lerpAngle(0, 90, 2), 90},
        {"deltaAngle of whole turns", deltaAngle(1080, 90), 90},
        {"deltaAngle negative", deltaAngle(90, 0), -90},
        {"deltaAngle half turn", deltaAngle(0, 180), 180},
        {"moveTowards steps", moveTowards(0, 10, 3), 3},
        {"moveTowards stops on target", moveTowards(0, 2, 3), 2},
        {"moveTowards downward", moveTowards(5, 0, 2), 3},
        {"pingPong start", pingPong(0, 2), 0},
        {"pingPong rising", pingPong(1, 2), 1},
        {"pingPong top", pingPong(2, 2), 2},
        {"pingPong falling", pingPong(3, 2), 1},
        {"pingPong period", pingPong(4, 2), 0},
        {"pingPong later", pingPong(5.5f, 2), 1.5f},
        {"pingPong negative time", pingPong(-1, 2), 1},
        {"repeat negative", repeat(-1, 3), 2},
        {"repeat past length", repeat(7, 3), 1},
        {"clamp01 below", clamp01(-1), 0},
        {"clamp01 above", clamp01(2), 1},
        {"clamp01 inside", clamp01(0.3f), 0.3f},
        {"angleBetween right angle", angleBetween({1, 0, 0}, {0, 2, 0}), 90},
        {"angleBetween opposite", angleBetween({1, 0, 0}, {-3, 0, 0}), 180},
        {"angleBetween zero vector", angleBetween({0, 0, 0}, {0, 1, 0}), 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.got, c.want, 1e-4f) << c.what;
}

TEST(Math, VectorMoveTowards) {
    // The offset is 5 long, so a step of 2 covers 2/5 of it.
    expectNear(moveTowards(Vec3(0), Vec3(3, 4, 0), 2), {1.2f, 1.6f, 0}, 1e-5f, "part way");
    expectNear(moveTowards(Vec3(0), Vec3(3, 4, 0), 10), {3, 4, 0}, 0, "lands on target");
    // The distance is zero, so a direction found by dividing by it would be NaN and fail here.
    expectNear(moveTowards(Vec3(1), Vec3(1), 1), Vec3(1), 0, "already there");
    expectNear(lerp(Vec3(0), Vec3(2, 4, 6), 0.5f), {1, 2, 3}, 1e-6f, "vector lerp");
    expectNear(lerp(Vec3(0), Vec3(2, 4, 6), 3), {2, 4, 6}, 1e-6f, "vector lerp clamps");
}

TEST(Math, RotationsFollowTheEulerOrderAndHandedness) {
    // The order rows tell the orders apart: pitch sends forward to -y, which yaw then cannot move.
    // With yaw first, forward would go to +x and stay there under the pitch.
    struct Case {
        const char* what;
        Vec3 got, want;
    } cases[] = {
        {"yaw 90 turns forward to the right", eulerToQuat({0, 90, 0}) * kForward, {1, 0, 0}},
        {"pitch 90 tips forward down", eulerToQuat({90, 0, 0}) * kForward, {0, -1, 0}},
        {"roll 90 lifts right up", eulerToQuat({0, 0, 90}) * kRight, {0, 1, 0}},
        {"x applies before y", eulerToQuat({90, 90, 0}) * kForward, {0, -1, 0}},
        {"z applies before y", eulerToQuat({0, 90, 90}) * kRight, {0, 1, 0}},
        {"lookRotation east", lookRotation({2, 0, 0}) * kForward, {1, 0, 0}},
        {"lookRotation east keeps up", lookRotation({2, 0, 0}) * kUp, {0, 1, 0}},
        {"lookRotation back", lookRotation({0, 0, -1}) * kRight, {-1, 0, 0}},
        {"lookRotation with an up hint", lookRotation({0, 0, 1}, {1, 0, 0}) * kUp, {1, 0, 0}},
        {"lookRotation of nothing", lookRotation(Vec3(0)) * kForward, kForward},
        {"lookRotation straight up", lookRotation(kUp) * kForward, kUp},
        // Straight up is reached by pitching up from forward: right stays right.
        {"lookRotation straight up keeps right", lookRotation(kUp) * kRight, kRight},
        {"lookRotation straight down keeps right", lookRotation(-kUp) * kRight, kRight},
        {"slerp half way",
         slerp(Quat(1, 0, 0, 0), eulerToQuat({0, 90, 0}), 0.5f) * kForward,
         {kS45, 0, kS45}},
        {"slerp the short way",
         slerp(Quat(1, 0, 0, 0), eulerToQuat({0, 270, 0}), 0.5f) * kForward,
         {-kS45, 0, kS45}},
        {"slerp between q and -q", slerp(eulerToQuat({0, 30, 0}), -eulerToQuat({0, 30, 0}), 0.5f) * kForward,
         eulerToQuat({0, 30, 0}) * kForward},
        {"slerp clamps t", slerp(Quat(1, 0, 0, 0), eulerToQuat({0, 90, 0}), 4) * kForward, {1, 0, 0}},
    };
    for (const Case& c : cases)
        expectNear(c.got, c.want, 1e-4f, c.what);

    // Euler degrees come back in [0, 360).
    expectNear(quatToEuler(eulerToQuat({-30, 0, 0})), {330, 0, 0}, 1e-3f, "negative pitch");
    // Three different angles show up swapped axes, and a pitch of 20 keeps clear of 90, where yaw
    // and roll cannot be told apart.
    expectNear(quatToEuler(eulerToQuat({20, 45, 60})), {20, 45, 60}, 1e-3f, "round trip");
}

TEST(Math, SmoothDampMatchesItsSpringAndNeverOvershoots) {
    float v = 0;
    // One step of the critically damped spring, worked by hand.
    EXPECT_NEAR(smoothDamp(0, 10, v, 0.3f, 0.1f), 1.4513f, 1e-3f);
    // With x = 0.1 * 2 / 0.3 = 0.667, the decay 1 / (1 + x + 0.48x^2 + 0.235x^3) is 0.5129:
    // position 10 - 16.667 * 0.5129 = 1.451, velocity 44.44 * 0.5129 = 22.80. A true exp(-x) gives
    // 1.443 and would miss the tolerance above.
    EXPECT_NEAR(v, 22.796f, 1e-2f);

    float x = 0;
    v = 0;
    for (int i = 0; i < 300; ++i) {
        x = smoothDamp(x, 10, v, 0.5f, 0.02f);
        ASSERT_LE(x, 10.0f) << "overshoot at step " << i;
    }
    EXPECT_NEAR(x, 10, 1e-3f);
    EXPECT_NEAR(v, 0, 1e-2f);

    // Speed limit: 1 unit/s for one second; the spring lags about one smooth time behind.
    x = 0;
    v = 0;
    for (int i = 0; i < 50; ++i)
        x = smoothDamp(x, 100, v, 0.1f, 0.02f, 1);
    EXPECT_GT(x, 0.85f);
    EXPECT_LE(x, 1.0f);

    // The limit is on the vector's speed, not on each axis: a diagonal goes as far as a line.
    Vec3 p(0), pv(0);
    // Limiting each axis by itself would let the diagonal go about 1.73 times as far as x.
    for (int i = 0; i < 50; ++i)
        p = smoothDamp(p, Vec3(100), pv, 0.1f, 0.02f, 1);
    EXPECT_NEAR(glm::length(p), x, 1e-3f);

    // A zero frame time changes nothing.
    v = 3;
    EXPECT_EQ(smoothDamp(2, 10, v, 0.3f, 0), 2);
    // The vector form never overshoots either, even coming in sideways.
    p = Vec3(-5, 0, 0);
    // The speed is square to the way to the target, so z has to swing out from 0 and come back.
    pv = Vec3(0, 0, 20);
    for (int i = 0; i < 300; ++i)
        p = smoothDamp(p, Vec3(0), pv, 0.3f, 0.02f);
    expectNear(p, Vec3(0), 1e-3f, "vector smoothDamp settles on target");
}

#include "platform/kits/SmoothFollow.h"

#include "platform/core/World.h"

#include <cmath>

namespace platform {

void SmoothFollow::describe(ScriptType<SmoothFollow>& t) {
    t.field("target", &SmoothFollow::target)
        .field("distance", &SmoothFollow::distance)
        .field("height", &SmoothFollow::height)
        .field("heightDamping", &SmoothFollow::heightDamping)
        .field("rotationDamping", &SmoothFollow::rotationDamping);
}

void SmoothFollow::lateUpdate() {
    // No target (not set yet, or it was destroyed): the camera holds where it is.
    SceneObject* t = target.raw();
    if (!t) return;
    const float dt = world().deltaTime();
    const Vec3 goal = t->transform().position();
    const Vec3 tf = t->transform().forward();
    const Vec3 here = transform().position();

    // Exponential easing, so the feel does not change with the frame rate.
    const float turn = 1.0f - std::exp(-std::max(0.0f, rotationDamping) * dt);
    const float rise = 1.0f - std::exp(-std::max(0.0f, heightDamping) * dt);
    const float wantYaw = std::atan2(tf.x, tf.z) * kRad2Deg;
    const Vec3 toGoal = goal - here;
    const float yaw = (toGoal.x * toGoal.x + toGoal.z * toGoal.z > 1e-8f)
                          ? lerpAngle(std::atan2(toGoal.x, toGoal.z) * kRad2Deg, wantYaw, turn)
                          : wantYaw;
    const float y = lerp(here.y, goal.y + height, rise);

    Vec3 pos = goal - eulerToQuat({0, yaw, 0}) * kForward * distance;
    pos.y = y;
    transform().setPosition(pos);
    transform().lookAt(goal);
}

} // namespace platform

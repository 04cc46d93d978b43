/*
 * Age decides what happens to a round: onEnable zeroes it, and update adds the frame time, then
 * either hands the object back or pushes it.
 */
#include "sniper/moveBullet.h"

#include "platform/physics/RigidBody.h"

namespace game {

void moveBullet::describe(ScriptType<moveBullet>& t) { t.field("lifetime", &moveBullet::lifetime); }

void moveBullet::onEnable() {
    // Taken again, it leaves from rest like a new one.
    age_ = 0;
    if (RigidBody* body = object().getComponent<RigidBody>()) {
        body->setVelocity(Vec3(0));
        body->setAngularVelocity(Vec3(0));
    }
}

void moveBullet::update() {
    age_ += deltaTime();
    // Checked before the body is used, so an expired round gets no further push.
    if (age_ >= lifetime) {
        world().putBack(object());
        return;
    }
    RigidBody* body = object().getComponent<RigidBody>();
    if (!body) throw MissingReference("RigidBody");
    body->addForce({0, 0, 10}, ForceMode::Force);
}

} // namespace game

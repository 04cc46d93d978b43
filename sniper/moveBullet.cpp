#include "sniper/moveBullet.h"

#include "platform/physics/RigidBody.h"

namespace game {

void moveBullet::describe(ScriptType<moveBullet>& t) { t.field("lifetime", &moveBullet::lifetime); }

void moveBullet::start() { destroy(object(), lifetime); }

void moveBullet::update() {
    RigidBody* body = object().getComponent<RigidBody>();
    if (!body) throw MissingReference("RigidBody");
    body->addForce({0, 0, 10}, ForceMode::Force);
}

} // namespace game

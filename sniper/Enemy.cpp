/*
 * Picks a random ground point, turns smoothly toward it and runs there at Speed, while the "Run"
 * clip is requested again each update.
 */
#include "sniper/Enemy.h"

#include "platform/anim/ClipPlayer.h"

namespace game {

void Enemy::describe(ScriptType<Enemy>& t) {
    t.field("Myself", &Enemy::Myself)
        .field("Speed", &Enemy::Speed)
        .field("targetPosition", &Enemy::targetPosition)
        .field("timethink", &Enemy::timethink);
}

namespace {
ClipPlayer& clipsOf(SceneObject& o) {
    ClipPlayer* c = o.getComponent<ClipPlayer>();
    if (!c) throw MissingReference("ClipPlayer on Myself");
    return *c;
}
} // namespace

void Enemy::start() { clipsOf(*Myself).crossFade("Run", 0.3f); }

void Enemy::update() {
    clipsOf(*Myself).crossFade("Run", 0.3f);
    // timethink counts updates, not seconds: a draw of 120 keeps the same destination for 120
    // updates, even if the runner gets there earlier.
    if (timethink <= 0) {
        const int x = randomRange(-200, 200);
        const int z = randomRange(-200, 200);
        targetPosition = Vec3(static_cast<float>(x), 0, static_cast<float>(z));
        timethink = randomRange(100, 500);
    } else {
        --timethink;
    }
    Transform& t = transform();
    const Vec3 here = t.position();
    // Taking the runner's own height keeps the turn and the step level.
    targetPosition.y = here.y;
    const Vec3 to = targetPosition - here;
    // On arrival the difference is almost zero and gives no direction to look in, so the rotation
    // is left alone.
    if (glm::length(to) > 1e-4f) t.setRotation(slerp(t.rotation(), lookRotation(to), 5 * deltaTime()));
    t.setPosition(moveTowards(here, targetPosition, Speed * deltaTime()));
}

} // namespace game

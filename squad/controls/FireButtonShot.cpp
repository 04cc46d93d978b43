// One shot of a squad soldier: the gated shot sound, a ray through the centre of the view, and
// what the hit does by the tag of what it hit.
#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioEngine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "squad/controls/FireButton.h"
#include "squad/flow/GameController.h"
#include "squad/flow/GameControllerNew.h"

namespace game {

void FireButton::spawnEffect(const TemplateRef& t, Vec3 at, float life) {
    SceneObject* fx = world().takeCopy(t.name, at, transform().rotation());
    if (!fx) throw MissingReference("effect template \"" + t.name + "\"");
    world().putBack(*fx, life); // a shot a frame: the same few effects serve them all
}

void FireButton::checkHit() {
    // 1. the shot sound, at most once per half second of this button
    if (startFireSound) {
        if (soundOn(world())) service<AudioEngine>().playAtPoint(FireSound, transform().position());
        startFireSound = false;
        invoke("StartSoundAgain", 0.5f);
    }
    // 2. the ray through the centre of the view
    Camera* cam = Camera::main(world());
    if (!cam) throw MissingReference("main camera");
    if (!PhysicsWorld::of(world()).raycastViewport(*cam, {0.5f, 0.5f}, hit)) return;
    const std::string tag = hit.tag();
    log(tag);
    SceneObject& target = *hit.object;

    // 3. by the tag of what was hit
    if (tag == "PistolEnemy") {
        spawnEffect(prefebBlood, hit.point, 0.25f);
        if (--enemyPower == 0) {
            hit.collider->setEnabled(false);
            auto* clips = target.getComponent<ClipPlayer>();
            if (!clips) throw MissingReference("ClipPlayer of the pistol enemy");
            clips->setLayer("MG_Die_on_belt", 2);
            clips->play("MG_Die_on_belt");
            auto* body = target.getComponent<RigidBody>();
            if (!body) throw MissingReference("RigidBody of the pistol enemy");
            body->setConstraints(RigidBodyConstraints{RigidBodyConstraints::FreezeAll});
            destroy(target, 3.0f);
            GameControllerNew::score += 20;
            GameController::score += 20;
            enemyPower = 10;
        }
    } else if (tag == "RifleEnemy") {
        spawnEffect(prefebBlood, hit.point, 0.25f);
        if (--enemyPower == 0) {
            hit.collider->setEnabled(false);
            SceneObject* dying =
                world().copyTemplate(dyingEnemyPrefab.name, target.transform().position(), target.transform().rotation());
            if (!dying) throw MissingReference("dyingEnemyPrefab");
            destroy(*dying, 4.0f);
            destroy(target);
            GameControllerNew::score += 20;
            GameController::score += 20; // the score mode counts the same kills
            enemyPower = 10;
        }
    } else if (tag == "Building") {
        spawnEffect(prefebDirt, hit.point, 0.25f);
    } else if (tag == "Metal") {
        spawnEffect(prefebMetal, hit.point, 0.25f);
        if (soundOn(world())) service<AudioEngine>().playAtPoint(metalSound, target.transform().position());
    } else if (tag == "Concrete") {
        spawnEffect(prefebConcrete, hit.point, 0.25f);
    }
}

} // namespace game

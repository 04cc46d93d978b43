/*
 * Runs a repeating three-second cycle on each enemy. While activate is false, update starts
 * callBack and sets pose and collider by comparing the object's name with emenyName. callBack
 * raises activate for the wait, then draws a new name and lowers it, which lets the next update
 * apply the new choice.
 */
#include "sniper/EnemyAIController.h"

#include "platform/anim/ClipPlayer.h"
#include "platform/physics/Collider.h"

namespace game {

void EnemyAIController::describe(ScriptType<EnemyAIController>& t) {
    t.field("hitTarget", &EnemyAIController::hitTarget)
        .field("randomEnemy", &EnemyAIController::randomEnemy)
        .field("emenyName", &EnemyAIController::emenyName)
        .field("activate", &EnemyAIController::activate)
        .method("EnemiesBehaviour", &EnemyAIController::EnemiesBehaviour)
        .routine("callBack", &EnemyAIController::callBack);
}

void EnemyAIController::choose() {
    // Names count from 1, so both bounds are shifted: five tagged objects give randomRange(1, 6),
    // and a draw of 3 makes "Enemy3".
    randomEnemy = randomRange(1, static_cast<int>(enemys.size()) + 1);
    emenyName = "Enemy" + std::to_string(randomEnemy);
}

void EnemyAIController::start() {
    enemys.clear();
    for (SceneObject* o : world().findAllWithTag("Enemy")) enemys.emplace_back(o);
    choose();
    log("Enemy Firing :" + std::to_string(randomEnemy));
}

void EnemyAIController::update() {
    Collider* collider = object().getComponent<Collider>();
    if (!activate) {
        startRoutine("callBack");
        ClipPlayer* clips = object().getComponent<ClipPlayer>();
        if (!clips) throw MissingReference("ClipPlayer");
        if (object().name() == emenyName) {
            clips->play("Fire_standing");
            if (collider) collider->setEnabled(true);
        } else {
            // An enemy that is not firing keeps its current clip.
            if (clips->isPlaying("Fire_standing")) clips->play("FireReady_squat");
            if (collider) collider->setEnabled(false);
        }
    }
    // The enabled collider doubles as the sign that this enemy is up, so one without a collider
    // does not turn to hitTarget.
    if (collider && collider->enabled()) EnemiesBehaviour();
}

void EnemyAIController::EnemiesBehaviour() { transform().lookAt(hitTarget->transform().position()); }

Routine EnemyAIController::callBack() {
    activate = true;
    co_await WaitSeconds{3};
    choose();
    activate = false;
}

} // namespace game

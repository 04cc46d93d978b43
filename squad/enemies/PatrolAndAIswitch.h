// PatrolAndAIswitch: decides each frame whether a patrolling enemy patrols (EnemyPatrolAI) or
// fights (EnemyAI): combat when its soldier comes near or into its view, patrol again when
// some enemy has given up on its target (the shared startPatrolAgain signal).
#pragma once
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Script.h"

namespace game {

using namespace platform;

// Aligned to a cache line: the update pass fetches the first two lines of each ahead, and a
// static guard's update reads no further than isPatrollingEnemy.
class alignas(64) PatrolAndAIswitch : public Script {
public:
    Ref<SceneObject> tagetRootObject;
    int ActivationDistance = 30;
    bool isPatrollingEnemy = false;
    bool isStaticEnemy = false;
    ClipRef standingAnim;

    // Shared by every enemy: raised by EnemyAI's BackToPatrol routine, cleared here.
    static inline bool startPatrolAgain = false;

    static constexpr float kRayHeight = 0.3f;

    static void describe(ScriptType<PatrolAndAIswitch>& t);

    void start() override;
    void update() override;
    void ActivateMyAI();
    void BackToPatrol();

private:
    Vec3 targetDir{0, 0, 1};
};

} // namespace game

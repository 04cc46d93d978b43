// EnemyPatrolAI: walks an enemy between designer patrol points over the nav mesh, with a
// random idle pause at each point before it picks the next one.
#pragma once
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Script.h"
#include "platform/nav/NavAgent.h"

#include <vector>

namespace game {

using namespace platform;

class EnemyPatrolAI : public Script {
public:
    std::vector<Ref<SceneObject>> AllDestinations;
    Ref<NavAgent> navAgent;
    Ref<SceneObject> currentDest;
    bool getInDestSelection = false;
    std::vector<ClipRef> StaticAnimations; // idle clips; entries 0 and 1 are used
    ClipRef runAnim;
    int patrolPointLeastDelay = 0; // whole seconds, inclusive
    int patrolPointMostDelay = 0;  // whole seconds, exclusive
    float patrolspeed = 1.5f;

    static constexpr float kArrivalDistance = 5.0f;

    static void describe(ScriptType<EnemyPatrolAI>& t);

    void start() override;
    void update() override;
    // Combat takes over: the agent stops where the enemy stands, or it would carry him on to
    // his patrol point while he aims and fires. The patrol's next travel frame resumes it.
    void onDisable() override;
    void SelectFirstDest();

private:
    ClipPlayer& clips() const;

    // Where the agent was last sent, so that an unchanged point does not replan every frame.
    Vec3 sentTo_{NAN, NAN, NAN};
};

} // namespace game

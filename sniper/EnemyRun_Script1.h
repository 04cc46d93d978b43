// EnemyRun_Script1: a running enemy's route through seven waypoints. At each waypoint it
// stands for a while, faces its aim object and fires at a steady rate; after the fifth it
// shuttles between the sixth and the seventh for as long as it lives. It stands still while
// the mission is paused or lost. A hit removes this script, which ends the route and the fire.
#pragma once
#include "platform/anim/Animator.h"
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class EnemyRun_Script1 : public Script {
public:
    Ref<SceneObject> targetOne; // aim object at waypoints 1 to 4
    Ref<SceneObject> targetTwo; // aim object at waypoints 5 to 7
    Ref<SceneObject> target1, target2, target3, target4, target5, target6, target7;
    float nextFire = 0.01f;  // engine time after which the next shot may go
    float currentFire = 1.5f; // seconds between shots
    float moveSpeed = 1;
    bool fireOccur = false;  // a shot is due (taken back by EnemyRunFire)
    Ref<Animator> EnemyBody;

    static void describe(ScriptType<EnemyRun_Script1>& t);

    void start() override;
    void update() override;
    void EnemiesBehaviourScene1();
    void EnemiesBehaviourScene2();
    Routine wait1();
    Routine wait2();
    Routine wait3();
    Routine wait4();
    Routine wait5();
    Routine wait6();
    Routine wait7();

    int waypoint() const { return number; }

private:
    Ref<SceneObject>& waypointRef(int k);
    Routine stay(int k);
    int number = 1;
    bool standing_ = false; // a stay's wait is under way
};

} // namespace game

/*
 * Drives the enemy as a small state machine over number, the current waypoint, and standing_.
 * While the waypoint is more than one unit away, update walks toward it; once inside, it starts
 * the matching wait routine a single time and then keeps aiming and firing. The routine ends the
 * stay by setting the next number and clearing standing_, which sends update walking again. Shots
 * are only announced here through fireOccur; EnemyRunFire launches them and lowers the flag.
 */
#include "sniper/EnemyRun_Script1.h"

#include "sniper/HudController.h"

namespace game {

namespace {
// The table is indexed by the waypoint number itself, so row 0 is filler. Following next from 1
// gives 1, 2, 3, 4, 5, 6, 7, 6, 7 and so on.
struct Stay {
    float seconds;
    int next;
    bool sceneTwo; // aims at targetTwo
};
// Waypoints 1..7: how long the enemy stands, where it goes next, what it aims at.
constexpr Stay kStays[8] = {{0, 0, false},  {4, 2, false}, {4, 3, false}, {0.5f, 4, false},
                            {0.5f, 5, false}, {4, 6, true},  {4, 7, true},  {4, 6, true}};
} // namespace

void EnemyRun_Script1::describe(ScriptType<EnemyRun_Script1>& t) {
    t.field("targetOne", &EnemyRun_Script1::targetOne)
        .field("targetTwo", &EnemyRun_Script1::targetTwo)
        .field("target1", &EnemyRun_Script1::target1)
        .field("target2", &EnemyRun_Script1::target2)
        .field("target3", &EnemyRun_Script1::target3)
        .field("target4", &EnemyRun_Script1::target4)
        .field("target5", &EnemyRun_Script1::target5)
        .field("target6", &EnemyRun_Script1::target6)
        .field("target7", &EnemyRun_Script1::target7)
        .field("nextFire", &EnemyRun_Script1::nextFire)
        .field("currentFire", &EnemyRun_Script1::currentFire)
        .field("moveSpeed", &EnemyRun_Script1::moveSpeed)
        .field("fireOccur", &EnemyRun_Script1::fireOccur)
        .field("EnemyBody", &EnemyRun_Script1::EnemyBody)
        .field("number", &EnemyRun_Script1::number)
        .method("EnemiesBehaviourScene1", &EnemyRun_Script1::EnemiesBehaviourScene1)
        .method("EnemiesBehaviourScene2", &EnemyRun_Script1::EnemiesBehaviourScene2)
        .routine("wait1", &EnemyRun_Script1::wait1)
        .routine("wait2", &EnemyRun_Script1::wait2)
        .routine("wait3", &EnemyRun_Script1::wait3)
        .routine("wait4", &EnemyRun_Script1::wait4)
        .routine("wait5", &EnemyRun_Script1::wait5)
        .routine("wait6", &EnemyRun_Script1::wait6)
        .routine("wait7", &EnemyRun_Script1::wait7);
}

// k must be 1 to 7, as there is no check here; update tests number before it calls.
Ref<SceneObject>& EnemyRun_Script1::waypointRef(int k) {
    Ref<SceneObject>* all[] = {&target1, &target2, &target3, &target4, &target5, &target6, &target7};
    return *all[k - 1];
}

void EnemyRun_Script1::start() { fireOccur = false; }

void EnemyRun_Script1::update() {
    if (HudController::pauseBool) return;
    if (number < 1 || number > 7) return;
    Transform& t = transform();
    const Vec3 goal = waypointRef(number)->transform().position();
    const float d = glm::distance(t.position(), goal);
    if (d > 1) {
        EnemyBody->setBool("fire_standing", false);
        t.lookAt(goal);
        // The legs toward waypoints 4 and 5 are run at double speed: a moveSpeed of 1 covers 2
        // units a second.
        const float speed = (number == 4 || number == 5) ? 2 * moveSpeed : moveSpeed;
        // The step goes along forward, so lookAt has to come first.
        t.setPosition(t.position() + t.forward() * (speed * deltaTime()));
    } else if (d < 1) {
        // One wait per arrival; for the rest of the stay the enemy keeps aiming and firing.
        if (!standing_) {
            // Raised before the routine starts, or each further update of the stay would start
            // another wait.
            standing_ = true;
            // The routine is found by name, for example "wait4", so these names must match the
            // ones registered in describe.
            startRoutine("wait" + std::to_string(number));
        } else if (kStays[number].sceneTwo) {
            EnemiesBehaviourScene2();
        } else {
            EnemiesBehaviourScene1();
        }
    }
}

void EnemyRun_Script1::EnemiesBehaviourScene1() {
    transform().lookAt(targetOne->transform().position());
    // nextFire is shared by both aim methods and carries over between waypoints. With currentFire
    // at 1.5, a shot at time 10 blocks the next until after 11.5, so a half-second stay gives one
    // shot at most.
    if (time() > nextFire) {
        nextFire = time() + currentFire;
        EnemyBody->setBool("fire_standing", true);
        fireOccur = true;
    }
}

void EnemyRun_Script1::EnemiesBehaviourScene2() {
    transform().lookAt(targetTwo->transform().position());
    if (time() > nextFire) {
        nextFire = time() + currentFire;
        EnemyBody->setBool("fire_standing", true);
        fireOccur = true;
    }
}

Routine EnemyRun_Script1::stay(int k) {
    if (kStays[k].sceneTwo) EnemiesBehaviourScene2();
    else EnemiesBehaviourScene1();
    co_await WaitSeconds{kStays[k].seconds};
    // The new number is in place before standing_ falls, so the next arrival starts the wait of
    // the new waypoint.
    number = kStays[k].next;
    standing_ = false;
}

// These are plain functions that hand on the routine made by stay; they exist so that update can
// start each wait by name.
Routine EnemyRun_Script1::wait1() { return stay(1); }
Routine EnemyRun_Script1::wait2() { return stay(2); }
Routine EnemyRun_Script1::wait3() { return stay(3); }
Routine EnemyRun_Script1::wait4() { return stay(4); }
Routine EnemyRun_Script1::wait5() { return stay(5); }
Routine EnemyRun_Script1::wait6() { return stay(6); }
Routine EnemyRun_Script1::wait7() { return stay(7); }

} // namespace game

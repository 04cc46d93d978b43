/*
 * Walks an enemy between randomly chosen patrol points, with an idle pause at each. Choosing a
 * point raises getInDestSelection; arriving lowers it and schedules the next choice, so one
 * arrival is handled once and the enemy then idles until that choice is made. The same point may
 * be drawn again, which simply gives another pause there.
 */
#include "squad/enemies/EnemyPatrolAI.h"

#include <glm/geometric.hpp>

namespace game {

void EnemyPatrolAI::describe(ScriptType<EnemyPatrolAI>& t) {
    t.field("AllDestinations", &EnemyPatrolAI::AllDestinations)
        .field("navAgent", &EnemyPatrolAI::navAgent)
        .field("currentDest", &EnemyPatrolAI::currentDest)
        .field("getInDestSelection", &EnemyPatrolAI::getInDestSelection)
        .field("StaticAnimations", &EnemyPatrolAI::StaticAnimations)
        .field("runAnim", &EnemyPatrolAI::runAnim)
        .field("patrolPointLeastDelay", &EnemyPatrolAI::patrolPointLeastDelay)
        .field("patrolPointMostDelay", &EnemyPatrolAI::patrolPointMostDelay)
        .field("patrolspeed", &EnemyPatrolAI::patrolspeed)
        .method("SelectFirstDest", &EnemyPatrolAI::SelectFirstDest);
}

ClipPlayer& EnemyPatrolAI::clips() const {
    auto* c = object().getComponent<ClipPlayer>();
    if (!c) throw MissingReference("ClipPlayer");
    return *c;
}

void EnemyPatrolAI::start() {
    invoke("SelectFirstDest", 0);
}

void EnemyPatrolAI::SelectFirstDest() {
    if (AllDestinations.empty()) throw MissingReference("AllDestinations (no patrol points)");
    const int k = randomRange(0, static_cast<int>(AllDestinations.size()));
    currentDest = AllDestinations[static_cast<size_t>(k)];
    getInDestSelection = true;
}

// Update no longer runs once disabled, so the agent is halted here; one already gone is skipped.
void EnemyPatrolAI::onDisable() {
    if (NavAgent* agent = navAgent.raw()) agent->stop(true);
}

void EnemyPatrolAI::update() {
    SceneObject* dest = currentDest.raw();
    if (!dest) return; // nothing chosen yet
    const Vec3 point = dest->transform().position();
    const float d = glm::distance(transform().position(), point);
    if (d < kArrivalDistance && getInDestSelection) {
        getInDestSelection = false;
        // The delay is drawn from the two patrol point limits and is counted from arrival.
        invoke("SelectFirstDest",
               static_cast<float>(randomRange(patrolPointLeastDelay, patrolPointMostDelay)));
        const int a = randomRange(0, 2);
        navAgent->stop(true);
        // NaN equals nothing, itself included, so the next walk sends its destination even if the
        // point is unchanged.
        sentTo_ = Vec3(NAN);
        ClipPlayer& c = clips();
        if (!runAnim.empty()) c.stop(runAnim.name);
        // The drawn number is both the clip's index and its layer, so a list too short for it is
        // refused before indexing.
        if (static_cast<size_t>(a) >= StaticAnimations.size())
            throw MissingReference("StaticAnimations[" + std::to_string(a) + "]");
        const ClipRef& idle = StaticAnimations[static_cast<size_t>(a)];
        c.setLayer(idle.name, a);
        c.setWrapMode(idle.name, WrapMode::Loop);
        c.play(idle);
    } else if (d > kArrivalDistance) {
        // Resuming undoes the stop made on arrival.
        NavAgent& agent = *navAgent;
        agent.resume();
        agent.speed = patrolspeed;
        // A destination is sent only when the point differs from the last one sent, which also
        // covers a patrol point that moves.
        if (point != sentTo_) {
            agent.setDestination(point);
            sentTo_ = point;
        }
        clips().play(runAnim);
    }
}

} // namespace game

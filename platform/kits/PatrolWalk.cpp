/*
 * Walks an object through a route one point at a time. update finds the current point and moves
 * toward it, by the nav agent when that can walk and in a straight line otherwise, and advance
 * picks the next one. sentGoal_ holds the destination the agent was last given, and NaN there
 * means that none counts as sent.
 */
#include "platform/kits/PatrolWalk.h"

#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"

#include <cmath>

namespace platform {

void PatrolWalk::describe(ScriptType<PatrolWalk>& t) {
    t.field("points", &PatrolWalk::points)
        .field("positions", &PatrolWalk::positions)
        .field("speed", &PatrolWalk::speed)
        .field("loop", &PatrolWalk::loop)
        .field("arriveDistance", &PatrolWalk::arriveDistance)
        .field("angularSpeed", &PatrolWalk::angularSpeed)
        .field("currentPoint", &PatrolWalk::currentPoint)
        .field("finished", &PatrolWalk::finished);
}

int PatrolWalk::pointCount() const {
    return static_cast<int>(points.empty() ? positions.size() : points.size());
}

bool PatrolWalk::pointAt(int i, Vec3& out) const {
    if (i < 0 || i >= pointCount()) return false;
    if (points.empty()) {
        out = positions[static_cast<size_t>(i)];
        return true;
    }
    SceneObject* o = points[static_cast<size_t>(i)].raw();
    if (!o) return false;
    out = o->transform().position();
    return true;
}

// Asked again in each update, so a walker that leaves the mesh goes on in straight lines and
// returns to the agent when it can.
NavAgent* PatrolWalk::walkingAgent() const {
    auto* a = object().getComponent<NavAgent>();
    return (a && a->isActiveAndEnabled() && a->isOnNavMesh()) ? a : nullptr;
}

void PatrolWalk::onEnable() {
    // NaN is unequal to everything, itself included, so the next update sends the destination
    // again.
    sentGoal_ = Vec3(NAN);
    if (auto* a = object().getComponent<NavAgent>()) a->resume();
}

void PatrolWalk::onDisable() {
    // Only a walker that has driven the agent clears its path; one set by other code is left
    // alone.
    if (drivingAgent_)
        if (auto* a = object().getComponent<NavAgent>()) a->resetPath();
    drivingAgent_ = false;
}

void PatrolWalk::advance() {
    // Needed when a loop has a single point: its goal would equal the last one sent, and the agent
    // would not be sent again.
    sentGoal_ = Vec3(NAN);
    // Three points go 0, 1, 2 and then back to 0 with `loop`; without it currentPoint stays at 2
    // and `finished` stops the updates.
    if (currentPoint + 1 < pointCount()) {
        ++currentPoint;
    } else if (loop) {
        currentPoint = 0;
    } else {
        finished = true;
    }
}

void PatrolWalk::walkStraight(Vec3 goal) {
    const float dt = world().deltaTime();
    const Vec3 here = transform().position();
    const Vec3 next = moveTowards(here, goal, speed * dt);
    transform().setPosition(next);
    const Vec3 d = goal - here;
    // The heading is taken on the ground plane, so a goal straight above or below gives no
    // direction to turn to.
    if (d.x * d.x + d.z * d.z > 1e-8f && dt > 0) {
        Vec3 f = transform().forward();
        float turn = deltaAngle(std::atan2(f.x, f.z) * kRad2Deg, std::atan2(d.x, d.z) * kRad2Deg);
        // At 360 degrees per second, a frame of 0.02 s turns by at most 7.2 degrees.
        turn = std::clamp(turn, -angularSpeed * dt, angularSpeed * dt);
        if (turn != 0) transform().rotate(kUp, turn, true);
    }
}

void PatrolWalk::update() {
    if (finished || pointCount() == 0) return;
    currentPoint = std::clamp(currentPoint, 0, pointCount() - 1);
    Vec3 goal;
    if (!pointAt(currentPoint, goal)) {
        world().log().write("PatrolWalk on \"" + object().name() + "\": point " +
                            std::to_string(currentPoint) + " is gone; skipping it");
        advance();
        return;
    }
    if (NavAgent* a = walkingAgent()) {
        drivingAgent_ = true;
        a->speed = speed;
        // A point object that has moved gives a different goal, so the agent is sent after it.
        if (goal != sentGoal_) {
            a->setDestination(goal);
            sentGoal_ = goal;
            return; // the agent plans after this update; judge arrival from the next frame
        }
        const bool unreachable = a->pathStatus() == NavPathStatus::Invalid;
        // The larger distance counts because the agent may halt at its own stoppingDistance:
        // halting at 0.5 would never satisfy an arriveDistance of 0.1.
        const bool there =
            !a->pathPending() && a->remainingDistance() <= std::max(arriveDistance, a->stoppingDistance);
        if (unreachable || there) advance();
        return;
    }
    walkStraight(goal);
    if (glm::distance(transform().position(), goal) <= arriveDistance) advance();
}

} // namespace platform

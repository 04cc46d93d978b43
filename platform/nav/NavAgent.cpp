/*
 * Keeps an agent on the nav mesh with a Detour path corridor and copies its position to the
 * object. Each step runs in a fixed order: notice a changed mesh, snap onto it if the agent has no
 * place there, plan if the destination is new, then move. Setters and script writes to the fields
 * only leave requests, which the next step picks up. pos_ and the corridor describe the same place
 * and have to be changed together.
 */
#include "platform/nav/NavAgent.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavWorld.h"

#include <cstdio>

namespace platform {

namespace {
bool same(Vec3 a, Vec3 b) {
    return a == b;
} // exact: NaN never matches, so an unset value always counts as new
bool isSet(Vec3 v) {
    return isFinite(v);
}
Vec3 toVec(const float* p) {
    return {p[0], p[1], p[2]};
}
} // namespace

// The corridor needs its buffer before any reset; its capacity equals that of pathBuf_, so a
// planned path fits.
NavAgent::NavAgent() {
    corridor_.init(kMaxPath);
}

void NavAgent::describe(ScriptType<NavAgent>& t) {
    t.field("destination", &NavAgent::destination)
        .field("speed", &NavAgent::speed)
        .field("angularSpeed", &NavAgent::angularSpeed)
        .field("acceleration", &NavAgent::acceleration)
        .field("stoppingDistance", &NavAgent::stoppingDistance)
        .field("autoBraking", &NavAgent::autoBraking)
        .field("baseOffset", &NavAgent::baseOffset)
        .field("updatePosition", &NavAgent::updatePosition)
        .field("updateRotation", &NavAgent::updateRotation)
        .field("isStopped", &NavAgent::isStopped)
        // State the agent writes; readable by scenario queries.
        .field("remainingDistance", &NavAgent::remainingDistance_)
        .field("pathPending", &NavAgent::pathPending_)
        .field("hasPath", &NavAgent::hasPath_)
        .field("pathStatus", &NavAgent::pathStatus_)
        .field("velocity", &NavAgent::velocity_)
        .method("stop", static_cast<void (NavAgent::*)()>(&NavAgent::stop))
        .method("resume", &NavAgent::resume)
        .method("resetPath", &NavAgent::resetPath);
}

// Sets replan_ even for an unchanged target, which forces a fresh path; pathPending_ stays true
// until the next step deals with it.
void NavAgent::setDestination(Vec3 target) {
    destination = target;
    replan_ = true;
    pathPending_ = true;
}

void NavAgent::stop(bool stopUpdates) {
    isStopped = true;
    if (stopUpdates) suspended_ = true;
}

void NavAgent::resume() {
    isStopped = false;
    suspended_ = false;
}

// The destination becomes the agent's own position, along with both remembered copies, so the next
// step sees nothing new to plan.
void NavAgent::resetPath() {
    hasPath_ = false;
    pathPending_ = false;
    replan_ = false;
    pathStatus_ = NavPathStatus::None;
    remainingDistance_ = 0;
    if (onMesh_) {
        corridor_.reset(corridor_.getFirstPoly(), &pos_.x);
        destination = planned_ = asked_ = pos_;
    }
}

Vec3 NavAgent::objectPosition() const {
    return transform().position() - kUp * baseOffset;
}

void NavAgent::start() {
    if (auto* nav = world().findService<NavWorld>()) {
        // A step of zero seconds puts the agent on the mesh and plans a destination already given,
        // without moving along it.
        step(nav->mesh(), nav->meshVersion(), 0);
    } else {
        world().log().write("NavAgent on \"" + object().name() +
                            "\": no navigation service; the agent stays put");
    }
}

bool NavAgent::warp(Vec3 p) {
    auto* nav = world().findService<NavWorld>();
    NavMesh* mesh = nav ? nav->mesh() : nullptr;
    if (!mesh) return false;
    Vec3 q;
    dtPolyRef ref = 0;
    // Unlike snap(), this search is not limited to the agent's extents, so a far point still finds
    // the mesh.
    if (!mesh->nearestAnywhere(p, q, &ref)) return false;
    // Taking over the version keeps the next step from treating the mesh as new and snapping back
    // to the object, which may be elsewhere when updatePosition is off.
    meshVersion_ = nav->meshVersion();
    pos_ = q;
    corridor_.reset(ref, &pos_.x);
    onMesh_ = true;
    currentSpeed_ = 0;
    velocity_ = Vec3(0);
    if (hasPath_) replan_ = true;
    writeTransform();
    return true;
}

// Logs once, then stays quiet until step() sees another mesh version, since a stranded agent fails
// to snap every frame.
void NavAgent::warnOffMesh() {
    if (warnedOffMesh_) return;
    warnedOffMesh_ = true;
    Vec3 p = objectPosition();
    char at[96];
    std::snprintf(at, sizeof at, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    world().log().write("NavAgent on \"" + object().name() + "\": no nav mesh near " + at);
}

bool NavAgent::snap(NavMesh& mesh) {
    Vec3 q;
    dtPolyRef ref = 0;
    if (!mesh.nearest(objectPosition(), mesh.agentExtents(), q, &ref)) {
        warnOffMesh();
        return false;
    }
    pos_ = q;
    corridor_.reset(ref, &pos_.x);
    onMesh_ = true;
    currentSpeed_ = 0;
    // All three become equal, so an agent without a destination has nothing to plan and stays put.
    if (!isSet(destination)) destination = asked_ = planned_ = pos_;
    if (hasPath_) replan_ = true; // the old path belonged to another place or mesh
    writeTransform();
    return true;
}

void NavAgent::plan(NavMesh& mesh) {
    replan_ = false;
    pathPending_ = false;
    // Both the point asked for and its snapped form are kept. If a script writes (5, 3, 0) every
    // frame and it snaps to (5, 0, 0), the first matches asked_ and the second planned_, so
    // neither causes a new search.
    asked_ = destination;
    Vec3 goal;
    dtPolyRef goalRef = 0;
    if (!mesh.nearestAnywhere(destination, goal, &goalRef)) {
        hasPath_ = false;
        pathStatus_ = NavPathStatus::Invalid;
        planned_ = destination;
        return;
    }
    destination = planned_ = goal;
    int n = 0;
    dtStatus st = mesh.query().findPath(corridor_.getFirstPoly(), goalRef, &pos_.x, &goal.x, &mesh.filter(),
                                        pathBuf_.data(), &n, kMaxPath);
    if (dtStatusFailed(st) || n == 0) {
        hasPath_ = false;
        pathStatus_ = NavPathStatus::Invalid;
        corridor_.reset(corridor_.getFirstPoly(), &pos_.x);
        return;
    }
    Vec3 end = goal;
    // When the goal cannot be reached, findPath still returns a route toward it. The end is then
    // moved onto the route's last polygon, because the corridor's target must lie there.
    const bool partial =
        dtStatusDetail(st, DT_PARTIAL_RESULT) || pathBuf_[static_cast<size_t>(n - 1)] != goalRef;
    if (partial)
        mesh.query().closestPointOnPoly(pathBuf_[static_cast<size_t>(n - 1)], &goal.x, &end.x, nullptr);
    corridor_.setCorridor(&end.x, pathBuf_.data(), n);
    hasPath_ = true;
    pathStatus_ = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

void NavAgent::step(NavMesh* mesh, uint64_t meshVersion, float dt) {
    if (meshVersion != meshVersion_) {
        meshVersion_ = meshVersion;
        onMesh_ = false;
        warnedOffMesh_ = false;
    }
    if (!mesh || mesh->empty()) {
        onMesh_ = false;
        // The request is reported as invalid, but replan_ stays set, so it is planned once there
        // is a mesh to walk on.
        if (replan_ || pathPending_) {
            pathPending_ = false;
            pathStatus_ = NavPathStatus::Invalid;
        }
        if (mesh) warnOffMesh(); // built, but nothing to walk on
        return;
    }
    if (suspended_) return;
    // Something else moved the object (a teleport, a script): the agent goes where it is.
    if (onMesh_ && updatePosition && isSet(lastWritten_) &&
        glm::distance(transform().position(), lastWritten_) > 1e-3f)
        onMesh_ = false;
    if (!onMesh_ && !snap(*mesh)) return;

    if (isSet(destination) && (replan_ || !(same(destination, asked_) || same(destination, planned_))))
        plan(*mesh);
    if (dt > 0) move(*mesh, dt);
}

void NavAgent::move(NavMesh& mesh, float dt) {
    if (!hasPath_) {
        currentSpeed_ = 0;
        velocity_ = Vec3(0);
        remainingDistance_ = 0;
        return;
    }
    float corners[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef polys[kMaxCorners];
    const int n = corridor_.findCorners(corners, flags, polys, kMaxCorners, &mesh.query(), &mesh.filter());

    float remaining = 0;
    Vec3 prev = pos_;
    for (int i = 0; i < n; ++i) {
        Vec3 c = toVec(&corners[i * 3]);
        remaining += glm::distance(prev, c);
        prev = c;
    }
    // More corners than we looked at: at least the straight line from the last one.
    if (n > 0 && !(flags[n - 1] & DT_STRAIGHTPATH_END))
        remaining += glm::distance(prev, toVec(corridor_.getTarget()));

    float desired = speed;
    if (isStopped || n == 0 || remaining <= stoppingDistance) {
        desired = 0;
    } else if (autoBraking && acceleration > 0) {
        // The highest speed that can still brake to zero in the distance left, v = sqrt(2ad). With
        // acceleration 8, 1 m allows 4 m/s, so the default 3.5 is kept; 0.25 m allows only 2 m/s.
        desired = std::min(desired, std::sqrt(2 * acceleration * (remaining - stoppingDistance)));
    }
    currentSpeed_ = acceleration > 0 ? moveTowards(currentSpeed_, desired, acceleration * dt) : desired;
    // Capped at the path left, so a long frame cannot carry the agent past the end.
    float step = std::min(currentSpeed_ * dt, remaining);

    const Vec3 before = pos_;
    Vec3 travel(0);
    if (n > 0) {
        steeringTarget_ = toVec(&corners[0]);
        travel = steeringTarget_ - pos_;
    }
    // Walk the corners: whole segments first, then the part of the next one.
    float left = step;
    // With 0.5 m to walk and a corner 0.3 m away, the agent reaches the corner and spends 0.2 m on
    // the next segment. The division is reached only when d exceeds left, so d is never zero
    // there.
    for (int i = 0; i < n && left > 0; ++i) {
        Vec3 c = toVec(&corners[i * 3]);
        float d = glm::distance(pos_, c);
        Vec3 to = d <= left ? c : pos_ + (c - pos_) * (left / d);
        left = d <= left ? left - d : 0;
        corridor_.movePosition(&to.x, &mesh.query(), &mesh.filter());
        // Read back from the corridor, which holds the move to the mesh and may end short of the
        // point asked for.
        pos_ = toVec(corridor_.getPos());
    }
    remainingDistance_ = std::max(0.0f, remaining - step);
    velocity_ = (pos_ - before) / dt;
    // Faces the way it really moved; with hardly any horizontal motion, the direction of the first
    // corner is used instead.
    if (glm::length(Vec2(velocity_.x, velocity_.z)) > 1e-3f) travel = velocity_;
    if (step > 0) turnToward(travel, dt);
    writeTransform();
}

void NavAgent::turnToward(Vec3 dir, float dt) {
    // A direction that is almost vertical or zero has no usable heading.
    if (!updateRotation || dir.x * dir.x + dir.z * dir.z < 1e-8f) return;
    Vec3 f = transform().forward();
    float have = std::atan2(f.x, f.z) * kRad2Deg;
    float want = std::atan2(dir.x, dir.z) * kRad2Deg;
    float turn = deltaAngle(have, want);
    // At 120 degrees per second, a 0.02 s frame turns at most 2.4 degrees.
    float most = angularSpeed * dt;
    turn = std::clamp(turn, -most, most);
    if (turn != 0) transform().rotate(kUp, turn, true);
}

void NavAgent::writeTransform() {
    if (!updatePosition) return;
    transform().setPosition(pos_ + kUp * baseOffset);
    // Stores what the transform reports, not what was passed in, so rounding in the transform is
    // not taken for a move by something else.
    lastWritten_ = transform().position();
}

} // namespace platform

// NavAgent: walks its object over the nav mesh to a destination. Setting `destination` asks
// for a path; each frame (after the scripts' update, in game time) the agent moves along it at
// `speed`, speeding up and braking with `acceleration`, and turns toward where it is going.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/nav/NavMesh.h"

#include <DetourPathCorridor.h>

#include <array>
#include <cmath>

namespace platform {

class NavAgent : public Component {
public:
    // Designer fields. `destination` is unset (NaN) until given; an agent without one stays put.
    // Once planned it reads as the point on the mesh the path leads to.
    Vec3 destination{NAN, NAN, NAN};
    float speed = 3.5f;          // metres per second
    float angularSpeed = 120.0f; // degrees per second
    float acceleration = 8.0f;   // metres per second², for starting and braking
    float stoppingDistance = 0;  // stops this far before the end of its path
    bool autoBraking = true;     // slow down so as to stop at the end rather than overshoot
    float baseOffset = 0;        // height of the object's origin above the mesh
    bool updatePosition = true;  // false: the agent walks on alone and the transform stays;
                                 // switched back on, the agent starts again from where the object is
    bool updateRotation = true;
    bool isStopped = false;

    NavAgent();
    static void describe(ScriptType<NavAgent>& t);

    // Asks for a path to `target` (a point off the mesh goes to the nearest point on it).
    void setDestination(Vec3 target);
    // Stops moving along the path; with `stopUpdates` the agent also stops updating its object.
    void stop(bool stopUpdates);
    void stop() { stop(false); }
    void resume();
    void resetPath();
    // Moves the agent (and its object) to the point of the mesh nearest `p`; false if none.
    bool warp(Vec3 p);

    bool pathPending() const { return pathPending_; }
    bool hasPath() const { return hasPath_; }
    NavPathStatus pathStatus() const { return pathStatus_; }
    float remainingDistance() const { return remainingDistance_; }
    Vec3 velocity() const { return velocity_; }
    // Where the agent is on the mesh (the object follows when updatePosition is on).
    Vec3 nextPosition() const { return pos_; }
    // The next corner it is walking toward.
    Vec3 steeringTarget() const { return steeringTarget_; }
    bool isOnNavMesh() const { return onMesh_; }

    void start() override;

    // One frame of movement; NavWorld calls it after the scripts' update.
    void step(NavMesh* mesh, uint64_t meshVersion, float dt);

private:
    static constexpr int kMaxPath = 256;
    static constexpr int kMaxCorners = 8;

    Vec3 objectPosition() const;
    bool snap(NavMesh& mesh);
    void warnOffMesh();
    void plan(NavMesh& mesh);
    void move(NavMesh& mesh, float dt);
    void writeTransform();
    void turnToward(Vec3 dir, float dt);

    dtPathCorridor corridor_;
    std::array<dtPolyRef, kMaxPath> pathBuf_{};
    Vec3 pos_{0};
    Vec3 lastWritten_{NAN, NAN, NAN};
    Vec3 steeringTarget_{0};
    Vec3 velocity_{0};
    Vec3 asked_{NAN, NAN, NAN};   // destination as the script gave it
    Vec3 planned_{NAN, NAN, NAN}; // the same, snapped to the mesh
    float currentSpeed_ = 0;
    float remainingDistance_ = 0;
    uint64_t meshVersion_ = 0;
    NavPathStatus pathStatus_ = NavPathStatus::None;
    bool onMesh_ = false;
    bool hasPath_ = false;
    bool pathPending_ = false;
    bool replan_ = false;
    bool suspended_ = false; // stop(true): no movement and no updates until resume()
    bool warnedOffMesh_ = false;
};

} // namespace platform

namespace platform {
template <> struct FieldCodec<NavPathStatus> {
    static void read(const Json& j, NavPathStatus& v, LoadContext& c) {
        if (!j.is_string()) c.fail("expected \"none\", \"complete\", \"partial\" or \"invalid\"");
        const std::string s = j.get<std::string>();
        for (NavPathStatus k :
             {NavPathStatus::None, NavPathStatus::Complete, NavPathStatus::Partial, NavPathStatus::Invalid})
            if (s == toString(k)) {
                v = k;
                return;
            }
        c.fail("expected \"none\", \"complete\", \"partial\" or \"invalid\"");
    }
    static Json write(const NavPathStatus& v) { return toString(v); }
};
} // namespace platform

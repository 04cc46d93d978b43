// RifleBullet: a bullet in flight. It moves in the fixed physics step under gravity and tests
// the whole segment of each step with a ray, so what it hits does not depend on the frame
// rate and no thin collider is skipped. The first collider with a HitReceiver gets the hit;
// other surfaces get an impact effect chosen by their tag. It is gone after its lifetime (put
// back among its template's spares, when it was taken from them, for the next shot).
//
// Drawn between the steps on its flight curve, but never past the point it is going to hit.
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/physics/PhysicsWorld.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class Gun;

// What a surface with this tag shows when a bullet strikes it ("" matches any other tag).
struct BulletImpact {
    std::string tag;
    TemplateRef effect;
    float lifetime = 3;   // seconds the effect stays
    AudioClipRef sound;
};

template <> struct FieldCodec<BulletImpact> {
    static void read(const Json& j, BulletImpact& v, LoadContext& c);
    static Json write(const BulletImpact& v);
};

class RifleBullet : public Component {
public:
    // Designer fields (the Gun sets them from its rifle when it fires).
    int32_t damage = 34;
    int32_t hitForce = 300;
    float speed = 320;
    float gravityScale = 1;
    float lifetime = 3;
    uint32_t layerMask = kDefaultRaycastLayers;
    std::vector<BulletImpact> impacts;
    Ref<Gun> shooter; // told where the bullet lands

    // State, readable by queries.
    Vec3 velocity{0};
    float age = 0;        // seconds of game time in flight
    float travelled = 0;  // metres along its path
    bool hitSomething = false;
    Vec3 hitPoint{0};
    std::string hitObject; // name of what it hit

    static void describe(ScriptType<RifleBullet>& t);

    // Starts the flight from `origin` along `direction` (the Gun calls it once).
    void launch(Vec3 origin, Vec3 direction);
    void fixedUpdate() override;
    void update() override;

    // Sweeps the rest of the flight without moving the bullet: what it will strike, and the
    // flight time until then. False when it strikes nothing within its lifetime.
    bool predict(RaycastHit& hit, float& flightTime);

    bool launched() const { return launched_; }
    bool finished() const { return done_; }
    // Where the flight curve is `t` seconds after the launch.
    Vec3 pathAt(float t) const;
    // The bullet's position at the launch and along its current direction of flight.
    Vec3 origin() const { return origin0_; }
    Vec3 direction() const;

    // The falling curve of a bullet: position after `t` seconds (no drag).
    static Vec3 ballistic(Vec3 origin, Vec3 velocity, Vec3 gravity, float t);

private:
    // Sweeps the next fixed step of the flight; false when the bullet ended in it.
    void sweepNextStep();
    void deliver();
    void impact(const RaycastHit& hit);

    bool launched_ = false, done_ = false, pending_ = false;
    Vec3 origin0_{0}, velocity0_{0}, gravity_{0};
    float launchTime_ = 0;
    float sweptUntil_ = 0; // flight time swept so far
    float hitTime_ = 0;    // flight time of the pending hit
    RaycastHit hit_;
    Ref<Object> hitCollider_;
};

} // namespace platform

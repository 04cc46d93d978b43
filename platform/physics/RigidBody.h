// RigidBody: makes its object move under forces, gravity and contacts. It uses the first
// enabled non-trigger collider on its own object as its shape (other colliders on the object
// follow it). Kinematic bodies follow their transform and push dynamic ones.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

#include <cstdint>
#include <memory>

namespace platform {

class PhysicsWorld;
class Collider;
struct BodyState;

enum class ForceMode {
    Force,          // continuous, mass-dependent: applied over the next step
    Acceleration,   // continuous, ignores mass
    Impulse,        // instant, mass-dependent
    VelocityChange, // instant, ignores mass
};

// Axes a body may not move along or turn about.
struct RigidBodyConstraints {
    enum : uint32_t {
        None = 0,
        FreezePositionX = 1u << 1,
        FreezePositionY = 1u << 2,
        FreezePositionZ = 1u << 3,
        FreezeRotationX = 1u << 4,
        FreezeRotationY = 1u << 5,
        FreezeRotationZ = 1u << 6,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };
    uint32_t bits = None;
    bool has(uint32_t f) const { return (bits & f) == f; }
    friend bool operator==(const RigidBodyConstraints&, const RigidBodyConstraints&) = default;
};

// Designer form: a list of names, e.g. ["FreezePositionX", "FreezeRotation"].
template <> struct FieldCodec<RigidBodyConstraints> {
    static void read(const Json& j, RigidBodyConstraints& v, LoadContext& c);
    static Json write(const RigidBodyConstraints& v);
};

class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    float mass() const { return mass_; }
    void setMass(float m);
    // Linear drag: the velocity loses drag × dt of itself per step.
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool g);
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool k);
    // Fast small bodies (projectiles): swept between steps, so they cannot pass through a thin
    // or small collider in one step.
    bool continuousCollision() const { return continuous_; }
    void setContinuousCollision(bool c);
    RigidBodyConstraints constraints() const { return constraints_; }
    void setConstraints(RigidBodyConstraints c);

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const; // radians per second
    void setAngularVelocity(Vec3 w);

    static void describe(ScriptType<RigidBody>& t);

    // The physics folder's own state for this body.
    BodyState& physicsState() const { return *state_; }

private:
    friend class PhysicsWorld;
    friend struct PhysicsSync;
    void changed(); // a property the Bullet body copies changed
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool continuous_ = false;
    RigidBodyConstraints constraints_;
    // Asked for before the body reached the physics world; applied when it does.
    Vec3 pendingVelocity_{0}, pendingAngular_{0}, pendingForce_{0}, pendingTorque_{0};
    PhysicsWorld* physics_ = nullptr;
    std::unique_ptr<BodyState> state_;
};

} // namespace platform

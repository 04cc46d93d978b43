// CharacterController: an upright capsule moved by the game (not by forces) with sliding along
// walls, stepping up low steps, a slope limit and a ground test. Its capsule is also a collider
// that rays hit and bodies bump into. Built on swept capsule tests, so it never sinks into the
// floor.
#pragma once
#include "platform/physics/Collider.h"

#include <cstdint>
#include <vector>

namespace platform {

enum class CollisionFlags : uint32_t { None = 0, Sides = 1, Above = 2, Below = 4 };
inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return CollisionFlags(uint32_t(a) | uint32_t(b));
}
inline CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
inline bool any(CollisionFlags f, CollisionFlags of) { return (uint32_t(f) & uint32_t(of)) != 0; }

class CharacterController : public Collider {
public:
    float stepOffset = 0.3f;  // climbs steps lower than this
    float slopeLimit = 45.0f; // degrees; steeper ground is a wall
    float skinWidth = 0.08f;  // the capsule keeps this far from what it touches

    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);

    // Moves by `displacement` (world units), sliding along what it meets. Does nothing while
    // the controller is disabled or its object inactive.
    CollisionFlags move(Vec3 displacement);
    // Moves at `speed` (units per second, its vertical part ignored) over this frame's time,
    // falling under the physics world's gravity. Returns whether it stands on the ground.
    bool simpleMove(Vec3 speed);

    bool isGrounded() const { return any(flags_, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return flags_; }
    // Of the last move: actual displacement over the frame time.
    Vec3 velocity() const { return velocity_; }

    ColliderShape worldShape() const override;
    static void describe(ScriptType<CharacterController>& t);

private:
    friend class PhysicsWorld;
    friend struct PhysicsSync;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Vec3 center_{0};
    CollisionFlags flags_ = CollisionFlags::None;
    Vec3 velocity_{0};
    float fallSpeed_ = 0; // simpleMove's speed along gravity
    bool grounded_ = false;
    bool reshaped_ = false; // get out of anything solid before the next move
    uint64_t movedVersion_ = 0; // transform version our last move left
    uint64_t staticEpoch_ = ~0ull;
    std::vector<Collider*> triggers_; // triggers the capsule is inside, for enter/exit
    Collider* ground_ = nullptr;      // static ground under us at the last move
};

} // namespace platform

// Collider: the base of every collision shape on a scene object. Holds what all shapes share
// (trigger flag, layer, walkable flag for the nav mesh) and the physics world's state for it.
// Shape setters tell the physics world, so the next query or step sees the new shape.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class PhysicsWorld;
class RigidBody;
struct ColliderState;

// A collider's shape in world space, as the physics world last synced it.
struct ColliderShape {
    enum class Kind { None, Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::None;
    Vec3 center{0};             // world position of the shape's centre
    Quat rotation{1, 0, 0, 0};  // world rotation
    Vec3 halfExtents{0};        // box
    float radius = 0;           // sphere, capsule
    float halfHeight = 0;       // capsule: half the distance between its cap centres
    int axis = 1;               // capsule: local axis 0/1/2 = x/y/z
    Vec3 scale{1};              // mesh: the object's scale
};

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool t);
    // 0..31; queries take a layer mask. Layer 2 is "ignore raycast".
    int layer() const { return layer_; }
    void setLayer(int layer);
    // A static surface the navigation agents walk on.
    bool walkable() const { return walkable_; }
    void setWalkable(bool w) { walkable_ = w; }

    SceneObject& owner() const { return object(); }
    const std::string& tag() const;

    // Static means: no RigidBody on its object (a kinematic body counts as moving) and not a
    // character controller. The navigation builder bakes only static colliders.
    bool isStatic() const;

    // World-space triangles of the shape (boxes 12 triangles, spheres and capsules a coarse
    // mesh, meshes all of theirs), outward-facing, appended with indices into `vertices`.
    void appendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const;

    // The shape in world space from the object's current transform.
    virtual ColliderShape worldShape() const = 0;

    static void describe(ScriptType<Collider>& t);

    void onEnable() override;
    void onDisable() override;

    // The physics folder's own state for this collider.
    ColliderState& physicsState() const { return *state_; }
    PhysicsWorld* physicsWorld() const { return physics_; }

protected:
    // Derived setters call this when the shape's size or place changed.
    void shapeChanged();
    // Local triangles (before the object's transform) for the mesh collider.
    virtual bool localMesh(std::vector<Vec3>&, std::vector<int>&) const { return false; }

private:
    friend class PhysicsWorld;
    friend class CharacterController;
    friend class RigidBody;
    bool isTrigger_ = false;
    int layer_ = 0;
    bool walkable_ = false;
    PhysicsWorld* physics_ = nullptr;
    std::unique_ptr<ColliderState> state_;
};

} // namespace platform

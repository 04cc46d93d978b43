// Inside the physics folder only: the Bullet side of colliders, bodies and the world, and
// conversions between our maths and Bullet's.
#pragma once
#include "platform/core/MeshData.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PartsByObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RayBroadphase.h"
#include "platform/physics/RestingWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

static_assert(sizeof(btScalar) == 4, "the game is built against Bullet's float build");

namespace platform {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toQuat(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform toBt(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }

// Broadphase groups: plain colliders (static or moved by their transform, character
// controllers) pair only with bodies; bodies pair with everything.
inline constexpr int kGroupStatic = 1;
inline constexpr int kGroupBody = 2;
// Bits of btCollisionObject::getUserIndex2(); the layer is getUserIndex().
inline constexpr int kFlagTrigger = 1;
inline constexpr int kFlagController = 2;

// On a cache line of its own, so that a ray's test of the shape reads one line.
struct alignas(64) ColliderState {
    ColliderShape shape;                  // world shape as last synced
    std::unique_ptr<btCollisionShape> bt; // the shape Bullet tests (null: nothing to test)
    std::unique_ptr<btCollisionShape> retired; // the shape before a rebuild, while a body may still hold it
    std::shared_ptr<const MeshData> mesh; // mesh colliders: the triangles behind `meshShape`
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::unique_ptr<btBvhTriangleMeshShape> meshShape;
    btCollisionObject object;             // used unless a rigid body carries this shape
    bool inWorld = false;                 // `object` is in Bullet's world
    bool participating = false;           // active, enabled, with a shape
    bool queued = false;                  // on the world's dirty list
    bool counted = false;                 // counted among the plain triggers in the world
    bool shapeDirty = true;
    uint64_t syncedVersion = 0;           // Transform::version() synced
    uint64_t seq = 0;                     // order of arrival in the physics world
    RigidBody* body = nullptr;            // the body whose shape this is
    btCollisionObject* bodyObject = nullptr; // that body's Bullet object
};

struct BodyState {
    btDefaultMotionState motion;
    btEmptyShape empty; // shape of a body that has no collider
    std::unique_ptr<GameBody> body;
    Collider* collider = nullptr; // whose shape it carries
    Vec3 comOffset{0};            // centre of the shape in the object's frame (scaled)
    bool inWorld = false;
    bool queued = false;
    uint64_t syncedVersion = 0;
    uint64_t seq = 0; // order of arrival in the physics world
    btVector3 frozenPosition{0, 0, 0};
};

// One touching pair, lower pointer first.
struct ContactPair {
    Collider* a;
    Collider* b;
    bool trigger;
    friend bool operator<(const ContactPair& x, const ContactPair& y) {
        return x.a != y.a ? x.a < y.a : x.b < y.b;
    }
    friend bool operator==(const ContactPair& x, const ContactPair& y) { return x.a == y.a && x.b == y.b; }
};

struct ContactEvent {
    Collider* a;
    Collider* b;
    enum Kind { CollisionEnter, TriggerEnter, TriggerExit } kind;
};

// Keeps pairs of one object's colliders apart (a body and the other colliders of its object).
struct SameObjectFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    RayBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    RestingWorld world{&dispatcher, &broadphase, &solver, &config};
    SameObjectFilter filter;

    std::vector<Collider*> colliders; // registered, in order of arrival
    std::vector<RigidBody*> bodies;
    PartsByObject parts;              // both, by their object
    std::vector<RigidBody*> dynamicBodies; // in the world and simulated, in order of arrival
    std::vector<Collider*> dirtyColliders;
    std::vector<RigidBody*> dirtyBodies;
    std::vector<CharacterController*> controllers;
    uint64_t nextSeq = 1;
    // Scratch of sync(): the objects that moved, and the colliders and bodies to look at.
    std::vector<SceneObject*> movedObjects;
    std::vector<Collider*> syncColliders;
    std::vector<RigidBody*> syncBodies;
    uint64_t staticEpoch = 0; // bumped when static geometry moved, changed or came or went
    size_t triggerCount = 0;  // plain (bodiless) triggers in the world, for controller moves
    bool dispatching = false;

    std::vector<ContactPair> touching, current; // sorted
    std::vector<ContactEvent> events;
    std::vector<Collider*> controllerScratch;

    Impl() {
        world.setForceUpdateAllAabbs(false); // we update moved static objects ourselves
        broadphase.m_deferedcollide = true;  // new pairs are found once per step, not per move
        world.getPairCache()->setOverlapFilterCallback(&filter);
    }
};

// Collision object that stands for a collider in queries and contacts (its body's if bound).
inline btCollisionObject* activeObject(Collider& c) {
    ColliderState& s = c.physicsState();
    if (s.body) return s.bodyObject;
    return s.inWorld ? &s.object : nullptr;
}
inline Collider* colliderOf(const btCollisionObject* o) { return static_cast<Collider*>(o->getUserPointer()); }

// Exact ray test against a primitive shape; false for meshes or a miss. `dir` is unit length.
// Worked in double precision (see Collider.cpp); the normal is unit length.
bool rayShape(const ColliderShape& s, const glm::dvec3& origin, const glm::dvec3& dir, double maxDist, double& t,
              glm::dvec3& normal);
bool rayShape(const ColliderShape& s, Vec3 origin, Vec3 dir, float maxDist, float& t, Vec3& normal);
// Exact ray test against a mesh collider's triangles (either side), found through its
// triangle tree; false for other shapes or a miss. `dir` is unit length.
bool rayMesh(const ColliderState& s, const glm::dvec3& origin, const glm::dvec3& dir, double maxDist, double& t,
             glm::dvec3& normal);

// Ray query: our ray tree finds what lies along the ray, and every shape is then tested
// exactly by us, with the ray kept in double precision. Bullet's own ray-versus-convex cast is
// slower and misjudges grazing rays by millimetres to centimetres; its triangle test accepts
// points up to a ten-thousandth of a triangle's size beyond its edges (2 cm on a 200 m ground
// triangle) and turns normals wrongly under a stretched scale. Derived classes say which
// objects count, take the hits and say how far a hit can still count.
struct ExactRayCallback : RayLeafVisitor {
    glm::dvec3 origin, dir;
    float len;
    const btCollisionObject* object = nullptr; // set by derived classes once something is hit
    // `direction` need not be unit length.
    ExactRayCallback(Vec3 o, Vec3 direction, float l) : origin(o), dir(glm::normalize(glm::dvec3(direction))), len(l) {}
    Vec3 pointAt(float t) const { return Vec3(origin + dir * double(t)); }
    // Read off the leaf (layer, flags), so that objects left out cost no look at them.
    virtual bool wanted(const RayLeaf& leaf) const = 0;
    virtual void hit(const RayLeaf& leaf, float t, Vec3 normal) = 0;
    // Only hits nearer than this can still count (the nearest so far, for a nearest-hit query).
    virtual float reach() const { return len; }
    // Tests one object the tree walk met, up to the reach.
    float visit(const RayLeaf& leaf) override;
};

// Walks the ray trees that `layerMask` can see along the callback's ray, nearer boxes first
// and no further than its reach, and tests what they hold there. The walk looks a millimetre
// wider than the ray: a resting object's leaf is exactly as large as its shape, and a ray that
// lies in the plane of a box's face (or grazes it within rounding) would pass the leaf, and
// the box, by.
void exactRayTest(RayBroadphase& broadphase, ExactRayCallback& cb, uint32_t layerMask);

// Takes every joint off a body before it leaves the physics world for good.
void dropJointsOf(btDiscreteDynamicsWorld& world, btRigidBody& body);

} // namespace platform

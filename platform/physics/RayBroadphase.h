// Inside the physics folder only: Bullet's broadphase, with every collision object also kept
// in a tree of our own for ray casts (see RayTree). What default rays see and what they never see (the
// ignore-raycast layer, objects with no collider) live in separate trees, so a ray through a
// crowd on that layer does not walk the crowd's part of the tree at all. Bullet's own trees
// (pairs, sweeps, overlaps) are left exactly as they are.
#pragma once
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include "platform/physics/RayTree.h"

#include <cstdint>
#include <vector>

namespace platform {

class RayBroadphase : public btDbvtBroadphase {
public:
    RayBroadphase() = default;
    RayBroadphase(const RayBroadphase&) = delete;
    RayBroadphase& operator=(const RayBroadphase&) = delete;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int group, int mask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;

    // Puts an object in the world into the tree its layer and collider now call for, and
    // takes its layer, flags and collider into its leaf; call it whenever any of them changes
    // while the object is in the world.
    void refile(btCollisionObject& o);
    // A box written unchanged leaves its leaf where it is (see setAabb). When what an object
    // may pair with changed instead (it became a trigger), this puts its leaf among those that
    // moved, so that the next step looks for its pairs again.
    void restage(btCollisionObject& o, btDispatcher* dispatcher);

    // Hands every leaf along the ray (from `from` along the unit direction `dir`, as far as
    // the visitor says it still reaches, at most `reach`), in the trees whose objects
    // `layerMask` can see, to `visitor`, nearer boxes first; each leaf is taken `slack` larger
    // on every side. Objects the mask leaves out may not be offered at all.
    void rayTest(const btVector3& from, const btVector3& dir, float reach, RayLeafVisitor& visitor,
                 uint32_t layerMask, btScalar slack);
    using btDbvtBroadphase::rayTest;

    // Objects in the ray trees, and the deepest leaf of them, for tests.
    size_t rayObjects() const { return slots_.size() - free_.size(); }
    int rayTreeDepth();

private:
    enum Tree { Seen, Unseen, TreeCount };
    struct Slot {
        int handle = -1; // in its tree; -1 a free slot
        int tree = Seen;
    };
    static int treeFor(const btCollisionObject& o);
    static RayLeaf leafFor(const btCollisionObject& o);

    RayTree trees_[TreeCount];
    std::vector<Slot> slots_; // indexed by the object's user index 3
    std::vector<int> free_;
};

} // namespace platform

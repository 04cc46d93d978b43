#include "platform/physics/RayBroadphase.h"

#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

namespace platform {

namespace {

// Leaves are kept a little larger than their object, so that a capsule turning on the spot or
// settling by a hair does not take its leaf out of the tree and back in every step.
constexpr btScalar kLeafMargin = 0.05f;

} // namespace

int RayBroadphase::treeFor(const btCollisionObject& o) {
    // Without a collider behind it nothing can count as hit.
    return o.getUserPointer() && o.getUserIndex() != kIgnoreRaycastLayer ? Seen : Unseen;
}

btBroadphaseProxy* RayBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                              void* userPtr, int group, int mask, btDispatcher* dispatcher) {
    btBroadphaseProxy* p = btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
    auto* o = static_cast<btCollisionObject*>(userPtr);
    int slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<int>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[size_t(slot)];
    s.tree = treeFor(*o);
    s.leaf = trees_[s.tree].insert(btDbvtVolume::FromMM(aabbMin, aabbMax), o);
    ++inserted_[s.tree];
    o->setUserIndex3(slot);
    return p;
}

void RayBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    const int slot = o->getUserIndex3();
    if (slot >= 0 && size_t(slot) < slots_.size() && slots_[size_t(slot)].leaf) {
        Slot& s = slots_[size_t(slot)];
        trees_[s.tree].remove(s.leaf);
        s.leaf = nullptr;
        free_.push_back(slot);
    }
    o->setUserIndex3(-1);
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void RayBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                            btDispatcher* dispatcher) {
    // The same box can meet nothing new. Bullet would still count the leaf as moving and
    // collide it with the whole tree in the next steps: a soldier who only turns on the spot
    // (his upright capsule's box stays the same) would cost that every frame he turns.
    if (proxy->m_aabbMin == aabbMin && proxy->m_aabbMax == aabbMax) return;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex3() < 0) return;
    Slot& s = slots_[size_t(o->getUserIndex3())];
    btDbvtVolume v = btDbvtVolume::FromMM(aabbMin, aabbMax);
    trees_[s.tree].update(s.leaf, v, kLeafMargin);
}

void RayBroadphase::restage(btCollisionObject& o, btDispatcher* dispatcher) {
    if (btBroadphaseProxy* p = o.getBroadphaseHandle()) btDbvtBroadphase::setAabb(p, p->m_aabbMin, p->m_aabbMax, dispatcher);
}

void RayBroadphase::refile(btCollisionObject& o) {
    if (!o.getBroadphaseHandle() || o.getUserIndex3() < 0) return;
    Slot& s = slots_[size_t(o.getUserIndex3())];
    const int tree = treeFor(o);
    if (tree == s.tree) return;
    const btDbvtVolume v = s.leaf->volume;
    trees_[s.tree].remove(s.leaf);
    s.tree = tree;
    s.leaf = trees_[tree].insert(v, &o);
    ++inserted_[tree];
}

int RayBroadphase::rayTreeDepth() const {
    int depth = 0;
    for (const btDbvt& t : trees_)
        if (t.m_root) depth = std::max(depth, btDbvt::maxdepth(t.m_root));
    return depth;
}

void RayBroadphase::rebalance(int tree) {
    btDbvt& t = trees_[tree];
    if (inserted_[tree] < 16 || 2 * inserted_[tree] < t.m_leaves) return;
    t.optimizeTopDown(); // the leaves stay the same nodes: the slots keep pointing at them
    inserted_[tree] = 0;
}

void RayBroadphase::rayTest(const btVector3& from, const btVector3& to, btDbvt::ICollide& leaf, uint32_t layerMask,
                            btScalar slack) {
    // As Bullet sets up its own walk.
    btVector3 dir = to - from;
    dir.normalize();
    btVector3 inverse;
    for (int i = 0; i < 3; ++i) inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
    unsigned int signs[3] = {inverse[0] < 0, inverse[1] < 0, inverse[2] < 0};
    const btScalar lambdaMax = dir.dot(to - from);
    // The walk sweeps a box from -slack to +slack along the ray, which grows every leaf by it.
    const btVector3 lo(-slack, -slack, -slack), hi(slack, slack, slack);
    rebalance(Seen);
    trees_[Seen].rayTestInternal(trees_[Seen].m_root, from, to, inverse, signs, lambdaMax, lo, hi, stack_, leaf);
    if ((layerMask >> kIgnoreRaycastLayer) & 1u) {
        rebalance(Unseen);
        trees_[Unseen].rayTestInternal(trees_[Unseen].m_root, from, to, inverse, signs, lambdaMax, lo, hi, stack_,
                                       leaf);
    }
}

} // namespace platform

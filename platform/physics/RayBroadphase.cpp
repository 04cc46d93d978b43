#include "platform/physics/RayBroadphase.h"

#include "platform/physics/BulletState.h"

#include <algorithm>

namespace platform {

namespace {

// Leaves are kept a little larger than their object, so that a capsule turning on the spot or
// settling by a hair does not take its leaf out of the tree and back in every step.
constexpr btScalar kLeafMargin = 0.05f;

} // namespace

RayLeaf RayBroadphase::leafFor(const btCollisionObject& o) {
    Collider* c = colliderOf(&o);
    return {&o, c, c ? &c->physicsState() : nullptr, c ? &c->object() : nullptr, o.getUserIndex(), o.getUserIndex2()};
}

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
    s.handle = trees_[s.tree].insert(aabbMin, aabbMax, leafFor(*o));
    o->setUserIndex3(slot);
    return p;
}

void RayBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    const int slot = o->getUserIndex3();
    if (slot >= 0 && size_t(slot) < slots_.size() && slots_[size_t(slot)].handle >= 0) {
        Slot& s = slots_[size_t(slot)];
        trees_[s.tree].remove(s.handle);
        s.handle = -1;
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
    trees_[s.tree].move(s.handle, aabbMin, aabbMax, kLeafMargin);
}

void RayBroadphase::restage(btCollisionObject& o, btDispatcher* dispatcher) {
    if (btBroadphaseProxy* p = o.getBroadphaseHandle()) btDbvtBroadphase::setAabb(p, p->m_aabbMin, p->m_aabbMax, dispatcher);
}

void RayBroadphase::refile(btCollisionObject& o) {
    if (!o.getBroadphaseHandle() || o.getUserIndex3() < 0) return;
    Slot& s = slots_[size_t(o.getUserIndex3())];
    const int tree = treeFor(o);
    if (tree == s.tree) {
        trees_[tree].setLeaf(s.handle, leafFor(o));
        return;
    }
    btVector3 lo, hi;
    trees_[s.tree].box(s.handle, lo, hi);
    trees_[s.tree].remove(s.handle);
    s.tree = tree;
    s.handle = trees_[tree].insert(lo, hi, leafFor(o));
}

int RayBroadphase::rayTreeDepth() {
    int depth = 0;
    for (RayTree& t : trees_) depth = std::max(depth, t.depth());
    return depth;
}

void RayBroadphase::rayTest(const btVector3& from, const btVector3& dir, float reach, RayLeafVisitor& visitor,
                            uint32_t layerMask, btScalar slack) {
    reach = trees_[Seen].walk(from, dir, reach, slack, visitor);
    if ((layerMask >> kIgnoreRaycastLayer) & 1u) trees_[Unseen].walk(from, dir, reach, slack, visitor);
}

} // namespace platform

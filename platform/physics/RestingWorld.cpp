#include "platform/physics/RestingWorld.h"

#include <algorithm>

namespace platform {

void RestingIslands::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
    dynamic_.resize(0);
    for (int i = 0; i < moving_.size(); ++i)
        if (!moving_[i]->isStaticOrKinematicObject()) dynamic_.push_back(moving_[i]);
    if (dynamic_.size() > 1)
        std::sort(&dynamic_[0], &dynamic_[0] + dynamic_.size(), [](const btRigidBody* a, const btRigidBody* b) {
            return a->getWorldArrayIndex() < b->getWorldArrayIndex();
        });
    for (int i = 0; i < dynamic_.size(); ++i) {
        dynamic_[i]->setIslandTag(i);
        dynamic_[i]->setCompanionId(-1);
        dynamic_[i]->setHitFraction(1);
    }
    initUnionFind(dynamic_.size());
    findUnions(dispatcher, world);
}

void RestingIslands::storeIslandActivationState(btCollisionWorld*) {
    for (int i = 0; i < dynamic_.size(); ++i) {
        btRigidBody* body = dynamic_[i];
        body->setIslandTag(getUnionFind().find(i));
        getUnionFind().getElement(i).m_sz = body->getWorldArrayIndex();
        body->setCompanionId(-1);
    }
}

RestingWorld::RestingWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                           btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    if (m_ownsIslandManager) {
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
    }
    m_islandManager = &islands_;
    m_ownsIslandManager = false;
}

RestingWorld::~RestingWorld() = default;

void RestingWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    // As Bullet adds one, with the body's place on the list kept for taking it off again.
    if (!body->isStaticOrKinematicObject() && !(body->getFlags() & BT_DISABLE_WORLD_GRAVITY))
        body->setGravity(m_gravity);
    if (!body->getCollisionShape()) return;
    auto& b = static_cast<GameBody&>(*body);
    // In no island (a dynamic body taken out keeps its last one); islands are numbered from
    // the dynamic bodies alone.
    if (body->isStaticOrKinematicObject()) {
        body->setIslandTag(-1);
        body->setCompanionId(-2);
    }
    if (body->isStaticObject()) {
        body->setActivationState(ISLAND_SLEEPING);
    } else {
        b.slot = m_nonStaticRigidBodies.size();
        m_nonStaticRigidBodies.push_back(body);
        b.stirred = true;
    }
    addCollisionObject(body, group, mask);
}

void RestingWorld::addRigidBody(btRigidBody* body) {
    const bool dynamic = !(body->isStaticObject() || body->isKinematicObject());
    addRigidBody(body, dynamic ? int(btBroadphaseProxy::DefaultFilter) : int(btBroadphaseProxy::StaticFilter),
                 dynamic ? int(btBroadphaseProxy::AllFilter) : int(btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter));
}

void RestingWorld::removeRigidBody(btRigidBody* body) {
    auto& b = static_cast<GameBody&>(*body);
    if (b.slot >= 0) takeOff(b);
    b.stirred = false;
    btCollisionWorld::removeCollisionObject(body);
}

void RestingWorld::takeOff(GameBody& b) {
    const int last = m_nonStaticRigidBodies.size() - 1;
    if (b.slot != last) {
        btRigidBody* moved = m_nonStaticRigidBodies[last];
        m_nonStaticRigidBodies[b.slot] = moved;
        static_cast<GameBody*>(moved)->slot = b.slot;
    }
    m_nonStaticRigidBodies.pop_back();
    b.slot = -1;
}

void RestingWorld::wake(GameBody& b) {
    if (b.getWorldArrayIndex() < 0 || b.isStaticObject()) return; // not in the world
    b.stirred = true;
    if (b.slot >= 0) return;
    b.setActivationState(DISABLE_DEACTIVATION);
    b.slot = m_nonStaticRigidBodies.size();
    m_nonStaticRigidBodies.push_back(&b);
}

void RestingWorld::settle() {
    // From the end, so that the body swapped into a freed place has been looked at already.
    for (int i = m_nonStaticRigidBodies.size() - 1; i >= 0; --i) {
        auto& b = static_cast<GameBody&>(*m_nonStaticRigidBodies[i]);
        if (!b.isKinematicObject()) continue;
        if (b.stirred) {
            // Moved before this step: it took its speed from the move. One more step to
            // take the speed of standing still, then it rests.
            b.stirred = false;
            continue;
        }
        // Standing still; Bullet's speed for it is zero but for the rounding of its rotation.
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        b.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        b.setActivationState(ISLAND_SLEEPING);
        takeOff(b);
    }
}

void RestingWorld::saveKinematicState(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isKinematicObject() && body->getActivationState() != ISLAND_SLEEPING) body->saveKinematicState(timeStep);
    }
}

void RestingWorld::updateAabbs() {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isActive()) updateSingleAabb(body);
    }
}

} // namespace platform

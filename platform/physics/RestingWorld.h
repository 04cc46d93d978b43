// Inside the physics folder only: Bullet's dynamics world in which kinematic bodies that stand
// still rest. Bullet steps every body on its list of moving bodies each step, refreshes their
// boxes and keeps them in the broadphase's set of moving leaves, which a crowd of riflemen
// standing at their posts would pay for every step. Here a kinematic body that was not moved
// since the step before leaves that list until the game moves it, reshapes it or rebinds it
// (every one of which wakes it through `wake`). While it rests it is still in the collision
// world: rays, sweeps, overlaps, triggers and the dynamic bodies on it see it where it is.
#pragma once
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

namespace platform {

class RigidBody;

// Our Bullet body: where it sits on the world's list of moving bodies (-1 while it rests or
// is out of the world) and whether the game moved it since the world last settled.
struct GameBody : btRigidBody {
    explicit GameBody(const btRigidBodyConstructionInfo& info) : btRigidBody(info) {}
    int slot = -1;
    bool stirred = false;
};

// Bullet's islands (groups of dynamic bodies touching each other, solved together) made from
// the bodies that move only. Bullet's own manager walks every collision object twice a step to
// number the dynamic ones; these are numbered in the same order (their place in the world's
// array), so the islands and the solver's order come out exactly as Bullet's.
class RestingIslands : public btSimulationIslandManager {
public:
    explicit RestingIslands(const btAlignedObjectArray<btRigidBody*>& moving) : moving_(moving) {}
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
    void storeIslandActivationState(btCollisionWorld* world) override;

private:
    const btAlignedObjectArray<btRigidBody*>& moving_;
    btAlignedObjectArray<btRigidBody*> dynamic_; // this step's, in the world's order
};

class RestingWorld : public btDiscreteDynamicsWorld {
public:
    RestingWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                 btCollisionConfiguration* config);
    ~RestingWorld() override;

    // Every body added must be a GameBody.
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void addRigidBody(btRigidBody* body) override;
    void removeRigidBody(btRigidBody* body) override;

    // Back on the list of moving bodies (or kept there) for at least the next step.
    void wake(GameBody& body);
    // After a step: kinematic bodies not moved since the step before come to rest.
    void settle();
    // Bodies on the list of moving bodies (dynamic ones and kinematic ones awake), for tests.
    int movingBodies() const { return m_nonStaticRigidBodies.size(); }

protected:
    // Only the kinematic bodies on the list; resting ones keep the zero speed they rest with.
    void saveKinematicState(btScalar timeStep) override;
    // Only the bodies Bullet moves itself. Whatever the game moves (static colliders, character
    // controllers, kinematic bodies) has its box refreshed by the physics world when it moves.
    void updateAabbs() override;

private:
    void takeOff(GameBody& body);
    RestingIslands islands_{m_nonStaticRigidBodies};
};

} // namespace platform

// Inside the physics folder only: Bullet's dynamics world in which kinematic bodies that stand
// still rest. Bullet steps every body on its list of moving bodies each step, refreshes their
// boxes and keeps them in the broadphase's set of moving leaves, which a crowd of riflemen
// standing at their posts would pay for every step. Here a kinematic body that was not moved
// since the step before leaves that list until the game moves it, reshapes it or rebinds it
// (every one of which wakes it through `wake`). While it rests it is still in the collision
// world: rays, sweeps, overlaps, triggers and the dynamic bodies on it see it where it is.
#pragma once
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

class RestingWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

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
};

} // namespace platform

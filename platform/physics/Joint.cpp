/*
 * Holds two rigid bodies together with one Bullet constraint. fixedUpdate looks at both bodies on
 * each call, builds the constraint when both are in the Bullet world and lets go when either is
 * not; release takes it out of that world before freeing it. From the other side, dropJointsOf
 * strips a body of its constraints and tells the owning Joint through constraintDropped.
 */
#include "platform/physics/Joint.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/BulletState.h"
#include "platform/physics/RigidBody.h"

namespace platform {

Joint::Joint() = default;
Joint::~Joint() { release(); }

void Joint::describe(ScriptType<Joint>& t) {
    t.field("connectedBody", &Joint::connectedBody)
        .field("kind", &Joint::kind)
        .field("anchor", &Joint::anchor)
        .field("axis", &Joint::axis)
        .field("swing", &Joint::swing)
        .field("twist", &Joint::twist)
        .field("lowLimit", &Joint::lowLimit)
        .field("highLimit", &Joint::highLimit);
}

namespace {
btRigidBody* bodyInWorld(RigidBody* b) {
    if (!b) return nullptr;
    BodyState& s = b->physicsState();
    return (s.inWorld && s.body) ? s.body.get() : nullptr;
}

// A frame at `origin` whose first axis (cone twist) or third axis (hinge) is `axis`.
btTransform frameAlong(Vec3 origin, Vec3 axis, bool axisIsZ) {
    btVector3 a = toBt(glm::length(axis) > 0 ? glm::normalize(axis) : kUp), p, q;
    btPlaneSpace1(a, p, q);
    // (a, p, q) and (p, q, a) are the same right-handed triple turned round, so either order gives
    // a rotation without a mirror.
    const btVector3 c0 = axisIsZ ? p : a, c1 = axisIsZ ? q : p, c2 = axisIsZ ? a : q;
    btMatrix3x3 m(c0.x(), c1.x(), c2.x(), c0.y(), c1.y(), c2.y(), c0.z(), c1.z(), c2.z());
    return btTransform(m, toBt(origin));
}
} // namespace

void Joint::fixedUpdate() {
    btRigidBody* a = bodyInWorld(object().getComponent<RigidBody>());
    btRigidBody* b = bodyInWorld(connectedBody.raw());
    if (!a || !b || a == b) {
        release();
        return;
    }
    // Built once and kept: the frames record the pose at the moment of joining, and taking them
    // anew at each call would make the limits start from the current pose.
    if (constraint_) return;
    PhysicsWorld* pw = PhysicsWorld::find(world());
    if (!pw) return;
    const bool hinge = kind == "Hinge";
    const btTransform anchorWorld =
        frameAlong(transform().transformPoint(anchor), transform().transformDirection(axis), hinge);
    // One world frame seen from both bodies, so the two frames coincide at the start.
    const btTransform inA = a->getWorldTransform().inverse() * anchorWorld;
    const btTransform inB = b->getWorldTransform().inverse() * anchorWorld;
    if (hinge) {
        auto h = std::make_unique<btHingeConstraint>(*a, *b, inA, inB);
        h->setLimit(lowLimit * kDeg2Rad, highLimit * kDeg2Rad);
        constraint_ = std::move(h);
    } else {
        auto c = std::make_unique<btConeTwistConstraint>(*a, *b, inA, inB);
        c->setLimit(swing * kDeg2Rad, swing * kDeg2Rad, twist * kDeg2Rad);
        constraint_ = std::move(c);
    }
    constraint_->setUserConstraintPtr(this);
    physics_ = pw;
    // The two bodies of a joint pass through each other where they meet.
    pw->bullet().addConstraint(constraint_.get(), true);
}

void Joint::release() {
    if (!constraint_) return;
    if (physics_) physics_->bullet().removeConstraint(constraint_.get());
    constraint_.reset();
    physics_ = nullptr;
}

void Joint::constraintDropped() {
    constraint_.reset();
    physics_ = nullptr;
}

void Joint::onDisable() { release(); }
void Joint::onDestroy() { release(); }

void dropJointsOf(btDiscreteDynamicsWorld& world, btRigidBody& body) {
    while (body.getNumConstraintRefs() > 0) {
        btTypedConstraint* c = body.getConstraintRef(0);
        world.removeConstraint(c);
        void* owner = c->getUserConstraintPtr();
        // Bullet gives a new constraint the user pointer -1, so that value means no Joint either.
        // constraintDropped frees the constraint, hence the removal from the world first.
        if (owner && owner != reinterpret_cast<void*>(-1)) static_cast<Joint*>(owner)->constraintDropped();
    }
}

} // namespace platform

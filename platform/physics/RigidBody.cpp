/*
 * Holds a body's settings and motion requests and passes them to a Bullet body while one is being
 * simulated. Setters store the value first and then report the change to the physics world, if
 * there is one. Forces and speeds go through `live`, which syncs the world and gives the Bullet
 * body, or null when it is not in the world. With null, requests gather in the pending fields,
 * which the speed getters then read. The codec at the top turns constraint names into bits and
 * back.
 */
#include "platform/physics/RigidBody.h"

#include "platform/physics/BulletState.h"

namespace platform {

namespace {
// The order matters: `write` takes indices 1 to 6 as the six single axes, so None stays first and
// the combined names stay last.
constexpr std::pair<const char*, uint32_t> kConstraintNames[] = {
    {"None", RigidBodyConstraints::None},
    {"FreezePositionX", RigidBodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidBodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidBodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidBodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidBodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidBodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidBodyConstraints::FreezePosition},
    {"FreezeRotation", RigidBodyConstraints::FreezeRotation},
    {"FreezeAll", RigidBodyConstraints::FreezeAll},
};
} // namespace

void FieldCodec<RigidBodyConstraints>::read(const Json& j, RigidBodyConstraints& v, LoadContext& c) {
    if (!j.is_array()) c.fail("expected a list of constraint names like \"FreezePositionX\"");
    uint32_t bits = 0;
    for (const Json& e : j) {
        if (!e.is_string()) c.fail("expected a list of constraint names like \"FreezePositionX\"");
        const std::string name = e.get<std::string>();
        bool known = false;
        // Names are or-ed together, so repeats and overlaps do no harm: FreezePositionX (2) with
        // FreezePosition (14) gives 14. "None" adds no bits but still counts as known.
        for (auto& [n, b] : kConstraintNames)
            if (name == n) bits |= b, known = true;
        if (!known) c.fail("unknown constraint \"" + name + "\"");
    }
    v.bits = bits;
}

Json FieldCodec<RigidBodyConstraints>::write(const RigidBodyConstraints& v) {
    Json a = Json::array();
    // Single axes only (indices 1..6), so the list reads back exactly.
    for (size_t i = 1; i <= 6; ++i)
        if (v.bits & kConstraintNames[i].second) a.push_back(kConstraintNames[i].first);
    // Bits of 14 come out as the three position axes, and no bits as an empty list, which reads
    // back as 0.
    return a;
}

RigidBody::RigidBody() : state_(std::make_unique<BodyState>()) {}

RigidBody::~RigidBody() {
    // Runs while `state_` is still alive, since members are destroyed only after this destructor's
    // body.
    if (physics_) physics_->forget(*this);
}

void RigidBody::describe(ScriptType<RigidBody>& t) {
    t.field("mass", &RigidBody::mass_)
        .field("drag", &RigidBody::drag_)
        .field("angularDrag", &RigidBody::angularDrag_)
        .field("useGravity", &RigidBody::useGravity_)
        .field("isKinematic", &RigidBody::isKinematic_)
        .field("continuousCollision", &RigidBody::continuous_)
        .field("constraints", &RigidBody::constraints_);
}

void RigidBody::changed() {
    if (physics_) physics_->bodyChanged(*this);
}

void RigidBody::setMass(float m) {
    mass_ = m;
    changed();
}
void RigidBody::setDrag(float d) {
    drag_ = d;
    changed();
}
void RigidBody::setAngularDrag(float d) {
    angularDrag_ = d;
    changed();
}
void RigidBody::setUseGravity(bool g) {
    useGravity_ = g;
    changed();
}
void RigidBody::setContinuousCollision(bool c) {
    continuous_ = c;
    changed();
}

void RigidBody::setKinematic(bool k) {
    isKinematic_ = k;
    changed();
}
void RigidBody::setConstraints(RigidBodyConstraints c) {
    constraints_ = c;
    changed();
}

namespace {
// The Bullet body when it is simulated, after bringing the world up to date.
btRigidBody* live(PhysicsWorld* physics, BodyState& s) {
    if (!physics) return nullptr;
    physics->sync();
    // `inWorld` is read after the sync, so that it reflects whatever the sync changed.
    return s.inWorld ? s.body.get() : nullptr;
}
} // namespace

void RigidBody::addForce(Vec3 f, ForceMode mode) {
    if (!isFinite(f)) return;
    btRigidBody* b = live(physics_, *state_);
    // The floor keeps `f / m` finite for a mass of zero. With a mass of 2, an impulse of 10 adds 5
    // to the pending speed.
    const float m = std::max(mass_, 1e-4f);
    if (b && b->isStaticOrKinematicObject()) return;
    switch (mode) {
    case ForceMode::Force:
        if (b) b->applyCentralForce(toBt(f));
        else pendingForce_ += f;
        break;
    case ForceMode::Acceleration:
        // Bullet divides a force by the mass, so it is multiplied in first: 3 at mass 2 is applied
        // as 6.
        if (b) b->applyCentralForce(toBt(f * m));
        else pendingForce_ += f * m;
        break;
    case ForceMode::Impulse:
        if (b) b->applyCentralImpulse(toBt(f));
        else pendingVelocity_ += f / m;
        break;
    case ForceMode::VelocityChange:
        if (b) b->applyCentralImpulse(toBt(f * m));
        else pendingVelocity_ += f;
        break;
    }
    // Bullet does not move a sleeping body, so without this the push would not show until
    // something else woke it.
    if (b) b->activate(true);
}

void RigidBody::addTorque(Vec3 t, ForceMode mode) {
    if (!isFinite(t)) return;
    btRigidBody* b = live(physics_, *state_);
    if (b && b->isStaticOrKinematicObject()) return;
    const bool instant = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
    if (!b) {
        // Before the body exists its inertia is unknown; treat the torque as mass-free.
        if (instant) pendingAngular_ += t;
        else pendingTorque_ += t;
        return;
    }
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // Scale by the inertia so the change ignores mass.
        const btVector3 inv = b->getInvInertiaDiagLocal();
        // The inertia is diagonal only in the body's own axes, so the torque is turned into them
        // by the transposed (inverse) rotation, scaled, and turned back. With an inverse inertia
        // of 0.5, 3 becomes 6, which Bullet's own 0.5 brings back to 3.
        btVector3 local = b->getWorldTransform().getBasis().transpose() * toBt(t);
        // An axis with zero inverse inertia cannot be turned, so it gets no torque instead of a
        // division by zero.
        for (int i = 0; i < 3; ++i) local[i] = inv[i] > 0 ? local[i] / inv[i] : 0;
        t = toVec(b->getWorldTransform().getBasis() * local);
    }
    if (instant) b->applyTorqueImpulse(toBt(t));
    else b->applyTorque(toBt(t));
    b->activate(true);
}

// Although const, this syncs the physics world when there is one, so a read can cost more than a
// field access.
Vec3 RigidBody::velocity() const {
    btRigidBody* b = live(physics_, *state_);
    return b ? toVec(b->getLinearVelocity()) : pendingVelocity_;
}

void RigidBody::setVelocity(Vec3 v) {
    if (!isFinite(v)) return;
    btRigidBody* b = live(physics_, *state_);
    if (!b) {
        // Replaces what was pending, so impulses gathered earlier are dropped, while later ones
        // add to this value.
        pendingVelocity_ = v;
        return;
    }
    // Frozen axes keep their (zero) speed whatever is asked.
    b->setLinearVelocity(toBt(v) * b->getLinearFactor());
    b->activate(true);
}

Vec3 RigidBody::angularVelocity() const {
    btRigidBody* b = live(physics_, *state_);
    return b ? toVec(b->getAngularVelocity()) : pendingAngular_;
}

void RigidBody::setAngularVelocity(Vec3 w) {
    if (!isFinite(w)) return;
    btRigidBody* b = live(physics_, *state_);
    if (!b) {
        pendingAngular_ = w;
        return;
    }
    b->setAngularVelocity(toBt(w) * b->getAngularFactor());
    b->activate(true);
}

} // namespace platform

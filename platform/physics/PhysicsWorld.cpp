/*
 * Mirrors the scene's colliders and rigid bodies into a Bullet world, steps it, and answers ray,
 * sweep and overlap queries. Setters and activation only queue a component; sync applies the queue
 * and the moves the World has gathered, before a step or a query. fixedStep then writes simulated
 * bodies back to their objects and turns Bullet's manifolds into enter and exit events. Once
 * synced, a collider is in Bullet either as its own static object or as the shape a body carries,
 * not both, and ColliderState and BodyState record which.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/BulletState.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// A pair counts as touching from this depth on; it stays touching while Bullet keeps its
// manifold (up to the breaking threshold), so resting contacts do not flicker.
constexpr float kTouchDistance = 1e-3f;

// Bullet's damping is the share of speed lost per second; ours (drag) is lost per fixed step.
float dampingFor(float drag) {
    // Written as a negation so that a NaN drag also gives no damping.
    if (!(drag > 0)) return 0;
    const float dt = toSeconds(kFixedStep);
    // Bullet multiplies the speed by pow(1 - damping, dt), so the inverse power is taken here. If
    // the step were 0.02 s, a drag of 1 would keep 0.98 per step; 0.98 to the 50th is about 0.364,
    // so the damping is 0.636, and Bullet's power gives 0.98 back.
    const float keep = std::clamp(1.0f - drag * dt, 0.0f, 1.0f);
    return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

// Equal sizes, but for the rounding that a turn leaves in an object's scale (its matrix's
// columns come out a few units in the last place off length one): a soldier turning must not
// rebuild his capsule. A real change of size is far larger than a hundred thousandth.
bool sameDims(const ColliderShape& a, const ColliderShape& b) {
    // The tolerance is relative to the larger value: 1 and 1.000005 are near, 1 and 1.0001 are
    // not. Two zeros are near because the test is <=.
    auto near = [](float x, float y) { return std::abs(x - y) <= 1e-5f * std::max(std::abs(x), std::abs(y)); };
    auto near3 = [&](Vec3 x, Vec3 y) { return near(x.x, y.x) && near(x.y, y.y) && near(x.z, y.z); };
    return a.kind == b.kind && a.axis == b.axis && near3(a.halfExtents, b.halfExtents) && near(a.radius, b.radius) &&
           near(a.halfHeight, b.halfHeight) && near3(a.scale, b.scale);
}

// A shape of the same size at a new place, with the sizes Bullet has (rays test those).
ColliderShape placed(ColliderShape fresh, const ColliderShape& built) {
    // The built sizes stay the reference, so small drifts add up until sameDims sees them. Copying
    // the fresh sizes would let them creep away from Bullet's shape unnoticed.
    fresh.halfExtents = built.halfExtents;
    fresh.radius = built.radius;
    fresh.halfHeight = built.halfHeight;
    fresh.scale = built.scale;
    return fresh;
}

// Tests the fields of all kinds, also those the shape's own kind leaves unused. buildShape turns a
// shape that fails into Kind::None, which gets no Bullet shape.
bool finiteShape(const ColliderShape& s) {
    return isFinite(s.center) && isFinite(s.halfExtents) && isFinite(s.scale) && std::isfinite(s.radius) &&
           std::isfinite(s.halfHeight) && std::isfinite(s.rotation.x) && std::isfinite(s.rotation.y) &&
           std::isfinite(s.rotation.z) && std::isfinite(s.rotation.w);
}

// User index 1 holds the layer and index 2 the flags, as refresh and rebind store them. Bit n of
// the mask lets layer n through: a mask of 5 admits layers 0 and 2. A body without a collider has
// a null user pointer and is passed over.
bool passes(const btCollisionObject* co, uint32_t mask, Triggers triggers) {
    if (!co->getUserPointer()) return false;
    if (!((mask >> co->getUserIndex()) & 1u)) return false;
    if ((co->getUserIndex2() & kFlagTrigger) && triggers == Triggers::Ignore) return false;
    return true;
}

// The same, from what the ray tree keeps of the object.
bool passes(const RayLeaf& leaf, uint32_t mask, Triggers triggers) {
    if (!leaf.collider || !((mask >> leaf.layer) & 1u)) return false;
    return !((leaf.flags & kFlagTrigger) && triggers == Triggers::Ignore);
}

// Bullet hands over the normal either in world space or in the object's own, as `inWorld` tells;
// the latter is turned by the object's rotation. A zero normal is returned as it is, to avoid
// dividing by zero.
Vec3 worldNormal(const btCollisionObject* co, const btVector3& n, bool inWorld) {
    Vec3 v = inWorld ? toVec(n) : toVec(co->getWorldTransform().getBasis() * n);
    const float l = glm::length(v);
    return l > 0 ? v / l : v;
}

// Keeps the nearest hit. `reach` shrinks to the best distance so far, which is what lets the tree
// walk leave out boxes behind it. Of two hits at the same distance the first one met stays.
struct ClosestRay : ExactRayCallback {
    uint32_t mask;
    Triggers triggers;
    float best = INFINITY;
    Vec3 normal{0};
    ClosestRay(Vec3 o, Vec3 d, float l, uint32_t m, Triggers t) : ExactRayCallback(o, d, l), mask(m), triggers(t) {}
    bool wanted(const RayLeaf& leaf) const override { return passes(leaf, mask, triggers); }
    float reach() const override { return std::min(len, best); }
    Collider* collider = nullptr;
    SceneObject* owner = nullptr;
    void hit(const RayLeaf& leaf, float t, Vec3 n) override {
        if (t < best) {
            best = t;
            normal = n;
            object = leaf.object;
            collider = leaf.collider;
            owner = leaf.owner;
        }
    }
};

// Gathers the hits of the whole ray. Unlike ClosestRay it does not override `reach`, since a hit
// must not hide the ones behind it.
struct AllRays : ExactRayCallback {
    uint32_t mask;
    Triggers triggers;
    std::vector<RaycastHit>& out;
    AllRays(Vec3 o, Vec3 d, float l, uint32_t m, Triggers t, std::vector<RaycastHit>& v)
        : ExactRayCallback(o, d, l), mask(m), triggers(t), out(v) {}
    bool wanted(const RayLeaf& leaf) const override { return passes(leaf, mask, triggers); }
    void hit(const RayLeaf& leaf, float t, Vec3 n) override {
        Collider* c = leaf.collider;
        // One entry per collider: a further hit on a listed one only moves that entry nearer, or
        // changes nothing.
        for (RaycastHit& h : out)
            if (h.collider == c) {
                if (t < h.distance) h.distance = t, h.normal = n, h.point = pointAt(t);
                return;
            }
        out.push_back({pointAt(t), n, t, c, &c->object()});
        object = leaf.object;
    }
};

// Keeps the earliest hit of a swept shape. Hit fractions run from 0 at the start to 1 at the end
// of the sweep, and returning the smallest so far lets Bullet cut the rest short.
struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    uint32_t mask;
    Triggers triggers;
    const btCollisionObject* hitObject = nullptr;
    Vec3 point{0}, normal{0};
    ClosestSweep(uint32_t m, Triggers t) : mask(m), triggers(t) {}
    // Replaces Bullet's own group and mask test by the query's layer mask and trigger rule.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return passes(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorld) override {
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            hitObject = r.m_hitCollisionObject;
            point = toVec(r.m_hitPointLocal); // Bullet gives it in world space
            normal = worldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, inWorld);
        }
        return m_closestHitFraction;
    }
};

// Collects the colliders that touch a probe object, for overlapSphere and overlapBox.
struct Overlaps : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    uint32_t mask;
    Triggers triggers;
    std::vector<Collider*>& out;
    Overlaps(const btCollisionObject* s, uint32_t m, Triggers t, std::vector<Collider*>& o)
        : self(s), mask(m), triggers(t), out(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return passes(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet may report points that still have a gap between them; distances are negative when
        // the shapes go into each other. Only points at most 1e-4 apart count.
        if (cp.getDistance() > 1e-4f) return 0;
        // The probe may come as either side of the pair, so the collider is on whichever side it
        // is not.
        const btCollisionObject* other = a->getCollisionObject() == self ? b->getCollisionObject() : a->getCollisionObject();
        Collider* c = colliderOf(other);
        // A pair can yield several points; the search keeps a collider from being listed twice.
        if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        return 0;
    }
};

bool validQuery(float v) { return std::isfinite(v) && v > 0; }

// A capsule whose box is the capsule's own: its axis segment's box grown by the radius.
// Bullet's box is that of the capsule's bounding box turned with it, which grows and shrinks
// as an upright capsule turns about its axis; this one stays the same, so a soldier turning
// on the spot leaves the broadphase alone (and it is tighter at any angle).
struct TightCapsule : btCapsuleShape {
    // The base constructor lays the capsule along y, so the axis and dimensions are written again.
    // Along the axis they hold half the distance between the cap centres, on the other two the
    // radius; getHalfHeight and getRadius read them back through m_upAxis.
    TightCapsule(float radius, float height, int axis) : btCapsuleShape(radius, height) {
        m_upAxis = axis;
        m_implicitShapeDimensions.setValue(radius, radius, radius);
        m_implicitShapeDimensions[axis] = 0.5f * height;
    }
    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override {
        const btScalar r = getRadius();
        // The column is the capsule's axis in world space. With radius 0.5 and half height 1, an
        // upright capsule gets (0.5, 1.5, 0.5) at any turn about y; leaning 45 degrees towards x
        // it gets about (1.21, 1.21, 0.5).
        const btVector3 extent = t.getBasis().getColumn(m_upAxis).absolute() * getHalfHeight() + btVector3(r, r, r);
        aabbMin = t.getOrigin() - extent;
        aabbMax = t.getOrigin() + extent;
    }
};

} // namespace

bool SameObjectFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // A filter callback stands in place of Bullet's group and mask test, so that test is repeated
    // here.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    // Two solid things of which neither is simulated (kinematic bodies, static colliders,
    // controllers) can neither push each other nor tell each other anything: a crowd of
    // kinematic riflemen shoulder to shoulder must not cost a contact test per pair and step.
    // Triggers still meet everything. (A pair let out here is asked again when either leaf
    // moves, and when a collider becomes a trigger: it is met at once.)
    if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject() && o0->hasContactResponse() &&
        o1->hasContactResponse())
        return false;
    const Collider* a = colliderOf(o0);
    const Collider* b = colliderOf(o1);
    // Parts of one object do not collide with each other, such as a body's shape and a second
    // collider beside it.
    return !(a && b && &a->object() == &b->object());
}

const std::string& RaycastHit::tag() const {
    // Static, so that the returned reference stays valid after the call when the hit has no
    // object.
    static const std::string none;
    return object ? object->tag() : none;
}

// ---------------------------------------------------------------- life

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
    impl_->world.setGravity(toBt(gravity_));
    // Components that were there before us.
    for (Component* c : world.components()) componentAdded(*c);
}

// Bodies go before colliders, because a body may carry a shape that a collider's state owns. The
// components can live on without this world, so their flags, links and back pointers are cleared.
// Each unwatchPlacement answers the watchPlacement made when that component was added.
PhysicsWorld::~PhysicsWorld() {
    Impl& m = *impl_;
    for (RigidBody* b : m.bodies) {
        BodyState& s = b->physicsState();
        // A constraint refers to both its bodies, so joints let go before the body is taken out.
        if (s.body) dropJointsOf(m.world, *s.body);
        if (s.inWorld) m.world.removeRigidBody(s.body.get());
        s.inWorld = false;
        b->physics_ = nullptr;
        world_.unwatchPlacement(b->object());
    }
    for (Collider* c : m.colliders) {
        ColliderState& s = c->physicsState();
        if (s.inWorld) m.world.removeCollisionObject(&s.object);
        s.inWorld = false;
        s.body = nullptr;
        s.bodyObject = nullptr;
        c->physics_ = nullptr;
        world_.unwatchPlacement(c->object());
    }
    if (world_.findService<PhysicsWorld>() == this) world_.removeService(*this);
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return impl_->world; }

size_t PhysicsWorld::colliderCount() const {
    size_t n = 0;
    for (Collider* c : impl_->colliders)
        if (activeObject(*c)) ++n;
    return n;
}

void PhysicsWorld::setGravity(Vec3 g) {
    // A bad value leaves the gravity set before in force.
    if (!isFinite(g)) {
        reportOnce(Fault::NotFinite, "physics: gravity with a NaN or infinite value ignored");
        return;
    }
    gravity_ = g;
    impl_->world.setGravity(toBt(g));
}

void PhysicsWorld::reportOnce(Fault f, const std::string& text) {
    // The flag is kept per kind of fault, not per object or text. Once one collider has reported
    // BadSize, a second one stays silent, and so does a sphere cast with a bad radius.
    bool& done = reported_[size_t(f)];
    if (done) return;
    done = true;
    world_.log().write(text + " (reported once)");
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::componentAdded(Component& c) {
    Impl& m = *impl_;
    if (auto* col = dynamic_cast<Collider*>(&c)) {
        // A component already listed here is passed over; listing it twice would also watch its
        // object twice and queue it again.
        if (col->physics_ == this) return;
        col->physics_ = this;
        ColliderState& s = col->physicsState();
        s.object.setUserPointer(col);
        // Colliders and bodies draw from one counter, so seq is unique and gives the order of
        // arrival that sync and listDynamic sort by.
        s.seq = m.nextSeq++;
        m.colliders.push_back(col);
        m.parts.add(col->object(), *col);
        world_.watchPlacement(col->object());
        if (auto* cc = dynamic_cast<CharacterController*>(col)) m.controllers.push_back(cc);
        // Only queues the collider. Its Bullet shape is built at the next sync.
        colliderChanged(*col, true);
    } else if (auto* rb = dynamic_cast<RigidBody*>(&c)) {
        if (rb->physics_ == this) return;
        rb->physics_ = this;
        rb->physicsState().seq = m.nextSeq++;
        m.bodies.push_back(rb);
        m.parts.add(rb->object(), *rb);
        world_.watchPlacement(rb->object());
        bodyChanged(*rb);
    }
}

void PhysicsWorld::componentRemoved(Component& c) {
    if (auto* col = dynamic_cast<Collider*>(&c)) {
        if (col->physics_ == this) forget(*col);
    } else if (auto* rb = dynamic_cast<RigidBody*>(&c)) {
        if (rb->physics_ == this) forget(*rb);
    }
}

// Takes a leaving collider out of all that points to it: Bullet's world, the body carrying its
// shape, the work lists, the controllers, and the contact pairs and events. These hold raw
// pointers, so one left behind would dangle once the component is gone.
void PhysicsWorld::forget(Collider& c) {
    Impl& m = *impl_;
    ColliderState& s = c.physicsState();
    if (s.inWorld) {
        m.world.removeCollisionObject(&s.object);
        s.inWorld = false;
        ++m.staticEpoch;
    }
    if (s.counted) --m.triggerCount, s.counted = false;
    if (RigidBody* b = s.body) {
        // The body carried our shape: take it out now, before the shape goes.
        BodyState& bs = b->physicsState();
        if (bs.inWorld) m.world.removeRigidBody(bs.body.get());
        bs.inWorld = false;
        std::erase(m.dynamicBodies, b);
        // Back to the body's own empty shape, so that it does not point into the collider's state.
        // bodyChanged below queues it, and the next sync binds it to another collider or to none.
        bs.body->setCollisionShape(&bs.empty);
        bs.collider = nullptr;
        s.body = nullptr;
        s.bodyObject = nullptr;
        bodyChanged(*b);
    }
    std::erase(m.colliders, &c);
    m.parts.remove(c.object(), c);
    std::erase(m.dirtyColliders, &c);
    world_.unwatchPlacement(c.object());
    s.queued = false;
    if (auto* cc = dynamic_cast<CharacterController*>(&c)) std::erase(m.controllers, cc);
    for (CharacterController* cc : m.controllers) {
        std::erase(cc->triggers_, &c);
        if (cc->ground_ == &c) cc->ground_ = nullptr;
    }
    // With its pairs gone, the next step has nothing to compare for this collider and so makes no
    // exit event.
    std::erase_if(m.touching, [&](const ContactPair& p) { return p.a == &c || p.b == &c; });
    // Events are blanked, not erased: dispatchContacts may be walking this list by index when a
    // hook removes a collider.
    for (ContactEvent& e : m.events)
        if (e.a == &c || e.b == &c) e.a = e.b = nullptr;
    c.physics_ = nullptr;
}

void PhysicsWorld::forget(RigidBody& b) {
    Impl& m = *impl_;
    BodyState& s = b.physicsState();
    // While the body is still in the world, since dropJointsOf takes the constraints out through
    // it.
    if (s.body) dropJointsOf(m.world, *s.body);
    if (s.inWorld) m.world.removeRigidBody(s.body.get());
    s.inWorld = false;
    if (Collider* c = s.collider) {
        ColliderState& cs = c->physicsState();
        cs.body = nullptr;
        cs.bodyObject = nullptr;
        s.collider = nullptr;
        // This also queues the bodies on the object, the leaving one included, as it is still
        // listed in `parts`. The erase from dirtyBodies and the reset of `queued` below must
        // therefore come after it.
        colliderChanged(*c, false); // back to a plain collider
    }
    std::erase(m.bodies, &b);
    m.parts.remove(b.object(), b);
    std::erase(m.dynamicBodies, &b);
    std::erase(m.dirtyBodies, &b);
    world_.unwatchPlacement(b.object());
    s.queued = false;
    b.physics_ = nullptr;
}

// Marks and queues only; Bullet is not touched until the next sync. `shape` says whether the
// Bullet shape must be built again or just the flags and the place looked at. The queued flag
// keeps a collider from being listed twice.
void PhysicsWorld::colliderChanged(Collider& c, bool shape) {
    ColliderState& s = c.physicsState();
    if (shape) s.shapeDirty = true;
    if (!s.queued) {
        s.queued = true;
        impl_->dirtyColliders.push_back(&c);
    }
    // Bodies on the same object are queued too: a collider switched on or off, or made a trigger,
    // can change which one they carry.
    if (c.physics_ == this) impl_->parts.each(c.object(), [](Collider*) {}, [&](RigidBody* b) { bodyChanged(*b); });
}

void PhysicsWorld::bodyChanged(RigidBody& b) {
    BodyState& s = b.physicsState();
    if (!s.queued) {
        s.queued = true;
        impl_->dirtyBodies.push_back(&b);
    }
}

// The flag is not needed: on and off both queue the object's parts, and refresh and rebind ask
// isActiveAndEnabled themselves.
void PhysicsWorld::objectActivated(SceneObject& o, bool) {
    if (!impl_->parts.has(o)) return; // a muzzle flash shown or hidden
    for (auto& comp : o.components()) {
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->physics_ == this) colliderChanged(*c, false);
        if (auto* b = dynamic_cast<RigidBody*>(comp.get()); b && b->physics_ == this) bodyChanged(*b);
    }
}

void PhysicsWorld::sceneLoaded() {
    // The loader writes designer fields straight into the components: rebuild everything.
    for (Collider* c : impl_->colliders) colliderChanged(*c, true);
    for (RigidBody* b : impl_->bodies) bodyChanged(*b);
}

// ---------------------------------------------------------------- sync

namespace {

// Both transforms are set, so Bullet sees a placed object, not one on its way from the old spot to
// the new.
void placeObject(ColliderState& s) {
    s.object.setWorldTransform(toBt(s.shape.center, s.shape.rotation));
    s.object.setInterpolationWorldTransform(s.object.getWorldTransform());
}

} // namespace

// The work behind sync. Queued parts go through refresh (shape and flags), rebind (body fitted to
// a collider) and place (colliders without a body put into Bullet on their own), in that order,
// since a body takes its shape from the collider's state. Parts that only moved go through follow
// and teleport.
struct PhysicsSync {
    PhysicsWorld& pw;
    PhysicsWorld::Impl& m;

    bool isStaticGeometry(Collider& c) const {
        return !c.physicsState().body && !dynamic_cast<CharacterController*>(&c);
    }

    // Builds the Bullet shape from worldShape and swaps it in. Sizes may be raised to a minimum
    // and the kind set to None on the way; this adjusted copy becomes s.shape, so that rays, which
    // test s.shape, and Bullet work with the same sizes.
    void buildShape(Collider& c) {
        ColliderState& s = c.physicsState();
        ColliderShape sh = c.worldShape();
        s.shapeDirty = false;
        s.syncedVersion = c.transform().version();
        std::unique_ptr<btCollisionShape> bt;
        if (!finiteShape(sh)) {
            pw.reportOnce(PhysicsWorld::Fault::BadSize,
                          "physics: collider on \"" + c.object().name() + "\" has a NaN or infinite size or place");
            sh.kind = ColliderShape::Kind::None;
        }
        constexpr float kMin = 1e-4f;
        switch (sh.kind) {
        case ColliderShape::Kind::Box: {
            sh.halfExtents = glm::max(sh.halfExtents, Vec3(kMin));
            auto box = std::make_unique<btBoxShape>(toBt(sh.halfExtents));
            // Keep the rounding margin inside small boxes.
            const float smallest = std::min({sh.halfExtents.x, sh.halfExtents.y, sh.halfExtents.z});
            // A smallest half extent of 0.05 gives a margin of 0.025; from 0.08 up it is 0.04.
            // Bullet keeps the margin inside the half extents, so the box's outer size stays as
            // given.
            box->setMargin(std::min(0.04f, smallest * 0.5f));
            bt = std::move(box);
            break;
        }
        case ColliderShape::Kind::Sphere:
            sh.radius = std::max(sh.radius, kMin);
            bt = std::make_unique<btSphereShape>(sh.radius);
            break;
        case ColliderShape::Kind::Capsule:
            sh.radius = std::max(sh.radius, kMin);
            // Bullet's height is the distance between the cap centres, hence twice halfHeight,
            // without the caps.
            bt = std::make_unique<TightCapsule>(sh.radius, 2 * sh.halfHeight, sh.axis);
            break;
        case ColliderShape::Kind::Mesh: {
            auto& mc = static_cast<MeshCollider&>(c);
            const auto& data = mc.meshData();
            if (!data || data->triangleCount() == 0) {
                sh.kind = ColliderShape::Kind::None;
                break;
            }
            // The triangle tree is costly, so it is built again only for other mesh data. The
            // vertex array points into that data without copying, and s.mesh holds a share of it
            // to keep the vectors alive.
            if (s.mesh != data) {
                s.meshShape.reset();
                s.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                    static_cast<int>(data->triangleCount()),
                    reinterpret_cast<int*>(const_cast<uint32_t*>(data->indices.data())), 3 * int(sizeof(uint32_t)),
                    static_cast<int>(data->positions.size()), const_cast<float*>(&data->positions[0].x), int(sizeof(Vec3)));
                s.meshShape = std::make_unique<btBvhTriangleMeshShape>(s.meshArray.get(), true);
                s.mesh = data;
            }
            // A thin wrapper puts the scale on, so a change of scale makes a new wrapper and keeps
            // the tree.
            bt = std::make_unique<btScaledBvhTriangleMeshShape>(s.meshShape.get(), toBt(sh.scale));
            break;
        }
        case ColliderShape::Kind::None: break;
        }
        s.shape = sh;
        // Bullet must not hold the old shape while it goes.
        const bool wasIn = s.inWorld;
        if (wasIn) m.world.removeCollisionObject(&s.object), s.inWorld = false;
        s.object.setCollisionShape(bt.get());
        // A body carrying the old shape keeps it until it is rebound to the new one.
        if (s.body && s.bt) s.retired = std::move(s.bt);
        s.bt = std::move(bt);
        placeObject(s);
        // Only what was in the world goes back here; a collider built for the first time is put in
        // by place, once it is known whether a body carries it.
        if (wasIn && s.bt) addOwn(c);
        if (isStaticGeometry(c)) ++m.staticEpoch;
    }

    void addOwn(Collider& c) {
        ColliderState& s = c.physicsState();
        // Its own group is static and it looks for bodies alone, so two such colliders do not pair
        // up.
        m.world.addCollisionObject(&s.object, kGroupStatic, kGroupBody);
        s.inWorld = true;
        // With the contact margin around it, as every box the world refreshes.
        m.world.updateSingleAabb(&s.object);
    }

    // Brings a collider's shape, layer and flags up to date. Whether it stands in Bullet on its
    // own is left to place, after the bodies have chosen.
    void refresh(Collider& c) {
        ColliderState& s = c.physicsState();
        const bool want = c.isActiveAndEnabled();
        // A collider that is switched off keeps shapeDirty and is built when it comes back on.
        if (want && (s.shapeDirty || !s.bt)) buildShape(c);
        // A shape that came out as Kind::None has no Bullet shape, so the collider takes no part
        // even while enabled.
        s.participating = want && s.bt;
        int flags = 0;
        if (c.isTrigger()) flags |= kFlagTrigger;
        if (dynamic_cast<CharacterController*>(&c)) flags |= kFlagController;
        s.object.setUserIndex(c.layer());
        s.object.setUserIndex2(flags);
        // The ray tree keeps a copy of the layer and flags, so it is told after both are set.
        m.broadphase.refile(s.object);
        int cf = btCollisionObject::CF_STATIC_OBJECT;
        if (c.isTrigger()) cf |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        s.object.setCollisionFlags(cf);
        // Among the leaves that moved for the next step, so that pairs it now allows (it became
        // a trigger) are found also with bodies resting in it.
        if (s.inWorld) m.broadphase.restage(s.object, &m.dispatcher);
        if (!s.participating)
            if (auto* cc = dynamic_cast<CharacterController*>(&c)) cc->triggers_.clear();
    }

    // Keeps the collider in Bullet as an object of its own while it takes part and no body carries
    // it. rebind calls this as well, because taking or dropping a collider changes the answer.
    void place(Collider& c) {
        ColliderState& s = c.physicsState();
        const bool own = s.participating && !s.body;
        if (own && !s.inWorld) {
            placeObject(s);
            addOwn(c);
            if (isStaticGeometry(c)) ++m.staticEpoch;
        } else if (!own && s.inWorld) {
            m.world.removeCollisionObject(&s.object);
            s.inWorld = false;
            if (!dynamic_cast<CharacterController*>(&c)) ++m.staticEpoch;
        }
        // triggerCount covers triggers standing on their own, not those a body carries. `counted`
        // remembers what this collider added, so a repeated call does not count it twice.
        const bool count = s.inWorld && c.isTrigger();
        if (count != s.counted) {
            s.counted = count;
            if (count) ++m.triggerCount;
            else --m.triggerCount;
        }
    }

    // From the object's origin to the shape's centre, where Bullet's body sits, in the object's
    // rotation but in world units. An unturned object at (2, 0, 0) with its shape's centre at (2,
    // 1, 0) gives (0, 1, 0).
    Vec3 comOffset(const Collider* c, const Transform& t) {
        if (!c) return Vec3(0);
        return glm::inverse(t.rotation()) * (c->physicsState().shape.center - t.position());
    }

    // The collider whose shape the body carries: its first solid one, else its first trigger.
    Collider* chooseCollider(RigidBody& b) {
        Collider* chosen = nullptr;
        for (auto& comp : b.object().components()) {
            auto* c = dynamic_cast<Collider*>(comp.get());
            if (!c || c->physicsWorld() != &pw || dynamic_cast<CharacterController*>(c)) continue;
            // A queued collider may hold an old participating flag, so it is brought up to date
            // before it is judged.
            if (c->physicsState().queued) refresh(*c);
            if (!c->physicsState().participating) continue;
            if (!c->isTrigger()) return c;
            if (!chosen) chosen = c;
        }
        return chosen;
    }

    void listDynamic(RigidBody& b, bool simulated) {
        auto& list = m.dynamicBodies;
        const uint64_t seq = b.physicsState().seq;
        // The list stays sorted by seq, so fixedStep writes bodies back in order of arrival
        // whatever order they were switched on in.
        auto at = std::lower_bound(list.begin(), list.end(), seq,
                                   [](RigidBody* x, uint64_t s) { return x->physicsState().seq < s; });
        const bool listed = at != list.end() && *at == &b;
        if (simulated && !listed) list.insert(at, &b);
        else if (!simulated && listed) list.erase(at);
    }

    // Fits the Bullet body to its component: chooses a collider, takes the body out unless `keep`
    // holds, cuts the old link, sets the properties, puts the body back and links the new
    // collider. A body that is switched off stops after the cut and keeps its Bullet body for
    // later.
    void rebind(RigidBody& b) {
        BodyState& bs = b.physicsState();
        // Cleared first, because teleport below returns at once for a body still marked as queued.
        bs.queued = false;
        SceneObject& o = b.object();
        const bool wanted = b.isActiveAndEnabled();
        Collider* chosen = wanted ? chooseCollider(b) : nullptr;
        bool kinematic = b.isKinematic();
        if (chosen && chosen->physicsState().shape.kind == ColliderShape::Kind::Mesh && !kinematic) {
            pw.reportOnce(PhysicsWorld::Fault::DynamicMesh, "physics: a RigidBody on a MeshCollider (\"" + o.name() +
                                                                "\") moves as kinematic; Bullet cannot simulate meshes");
            kinematic = true;
        }
        Collider* previous = bs.collider;
        // A kinematic body that keeps its collider and what it responds to (a soldier crouching
        // reshapes his capsule) stays in Bullet's world and only takes the new shape.
        const bool keep = bs.inWorld && wanted && chosen && chosen == previous && kinematic &&
                          bs.body->isKinematicObject() &&
                          chosen->isTrigger() == !bs.body->hasContactResponse();
        if (bs.inWorld && !keep) {
            m.world.removeRigidBody(bs.body.get());
            bs.inWorld = false;
            listDynamic(b, false);
        }
        // Cut even if the same collider was chosen, as the link is made again below. If the body
        // is switched off, this is what lets place put the collider back as a static object.
        if (previous) {
            ColliderState& cs = previous->physicsState();
            cs.body = nullptr;
            cs.bodyObject = nullptr;
            bs.collider = nullptr;
        }
        if (wanted) {
            btCollisionShape* shape = chosen ? chosen->physicsState().bt.get() : &bs.empty;
            if (!bs.body) {
                // Mass 1 only serves the construction; setMassProps below sets the real mass at
                // each rebind.
                btRigidBody::btRigidBodyConstructionInfo info(1, &bs.motion, shape);
                bs.body = std::make_unique<GameBody>(info);
            }
            GameBody& body = *bs.body;
            const bool reshaped = body.getCollisionShape() != shape;
            body.setCollisionShape(shape);
            // Bullet takes mass 0 as immovable. Kinematic bodies want that, while a simulated one
            // gets at least 1e-4, so that a mass of 0 does not nail it down.
            const float mass = kinematic ? 0.0f : std::max(b.mass(), 1e-4f);
            btVector3 inertia(0, 0, 0);
            // Without a collider the inertia stays zero, which Bullet takes as infinite: the body
            // moves, but torque does not turn it.
            if (!kinematic && chosen) shape->calculateLocalInertia(mass, inertia);
            body.setMassProps(mass, inertia);
            body.updateInertiaTensor();
            int cf = 0;
            if (kinematic) cf |= btCollisionObject::CF_KINEMATIC_OBJECT;
            if (chosen && chosen->isTrigger()) cf |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            // After setMassProps, which changes the flags itself: with mass 0 it marks the body
            // static, and a kinematic body must not be that.
            body.setCollisionFlags(cf);
            body.setDamping(dampingFor(b.drag()), dampingFor(b.angularDrag()));
            // Swept from one step to the next once it moves more than its own size in a step.
            float radius = 0;
            if (chosen && b.continuousCollision() && !kinematic) {
                btVector3 centre;
                shape->getBoundingSphere(centre, radius);
            }
            // A bounding radius of 0.5 gives a threshold of 0.25 per step and a swept sphere of
            // 0.4. A radius left at 0 gives a threshold of 0, which switches the sweep off in
            // Bullet.
            body.setCcdMotionThreshold(radius * 0.5f);
            body.setCcdSweptSphereRadius(radius * 0.8f);
            // Must be settled before addRigidBody, which gives the world's gravity to simulated
            // bodies without this flag.
            if (b.useGravity()) body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            else body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY), body.setGravity(btVector3(0, 0, 0));
            const RigidBodyConstraints k = b.constraints();
            using C = RigidBodyConstraints;
            // A factor of 0 freezes the axis. fixedStep reads the linear factors back to know
            // which coordinates to restore.
            body.setLinearFactor(btVector3(k.has(C::FreezePositionX) ? 0 : 1, k.has(C::FreezePositionY) ? 0 : 1,
                                           k.has(C::FreezePositionZ) ? 0 : 1));
            body.setAngularFactor(btVector3(k.has(C::FreezeRotationX) ? 0 : 1, k.has(C::FreezeRotationY) ? 0 : 1,
                                            k.has(C::FreezeRotationZ) ? 0 : 1));
            body.setUserPointer(chosen);
            body.setUserIndex(chosen ? chosen->layer() : 0);
            body.setUserIndex2(chosen && chosen->isTrigger() ? kFlagTrigger : 0);
            m.broadphase.refile(body); // the ray tree's copy of all three, if it stays in the world
            bs.collider = chosen;
            if (keep) {
                // Pairs keep no state of the old shape; the new one is met afresh this step.
                if (reshaped) m.world.getPairCache()->cleanProxyFromPairs(body.getBroadphaseHandle(), &m.dispatcher);
                teleport(b, true); // places it, refreshes its box and wakes it
            } else {
                body.setActivationState(DISABLE_DEACTIVATION);
                // Placed before it is added, so that its box enters the broadphase at the right
                // spot. inWorld is still false, so teleport does not refresh a box that is not
                // there yet.
                teleport(b);
                // A body without a collider gets mask 0: it falls and can be pushed by forces, but
                // meets nothing.
                m.world.addRigidBody(&body, kGroupBody, chosen ? (kGroupStatic | kGroupBody) : 0);
                bs.inWorld = true;
                listDynamic(b, !kinematic);
            }
            if (chosen) {
                ColliderState& cs = chosen->physicsState();
                cs.body = &b;
                cs.bodyObject = &body;
            }
            if (!kinematic) {
                // The pending values are applied once and cleared below, and frozen axes take none
                // of them. A kinematic body drops them; one that is switched off does not get here
                // and keeps them.
                body.setLinearVelocity(body.getLinearVelocity() + toBt(b.pendingVelocity_) * body.getLinearFactor());
                body.setAngularVelocity(body.getAngularVelocity() + toBt(b.pendingAngular_) * body.getAngularFactor());
                body.applyCentralForce(toBt(b.pendingForce_));
                body.applyTorque(toBt(b.pendingTorque_));
            }
            b.pendingVelocity_ = b.pendingAngular_ = b.pendingForce_ = b.pendingTorque_ = Vec3(0);
        }
        // The shapes a rebuild replaced: no body holds them now.
        if (previous) previous->physicsState().retired.reset();
        if (chosen) chosen->physicsState().retired.reset();
        // The collider just taken leaves Bullet as an object of its own, and one that was let go
        // comes back as one.
        for (auto& comp : o.components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->physicsWorld() == &pw) place(*c);
    }

    // Puts the body where its object is (the game moved it, or it just arrived).
    // `force`: also when the placement is the same (the shape changed under it).
    void teleport(RigidBody& b, bool force = false) {
        BodyState& bs = b.physicsState();
        // Queued for rebinding: its collider's shape may just have been rebuilt, so the body may
        // still hold the old one. Rebinding places it.
        if (bs.queued) return;
        GameBody& body = *bs.body;
        const Transform& t = b.transform();
        // The offset is read from the collider's shape, which is why sync lets the colliders
        // follow their objects before it teleports bodies.
        bs.comOffset = comOffset(bs.collider, t);
        const Quat q = t.rotation();
        const btTransform x = toBt(t.position() + q * bs.comOffset, q);
        // A kinematic body written where it already stands has not moved: let it rest.
        if (!force && bs.inWorld && body.isKinematicObject() && body.getWorldTransform() == x) {
            bs.syncedVersion = t.version();
            return;
        }
        body.setWorldTransform(x);
        // Bullet reads a kinematic body's place from its motion state at each step, so the world
        // transform alone would be overwritten with the old place.
        bs.motion.setWorldTransform(x);
        // Kinematic bodies keep their last placement there, so Bullet derives their speed.
        if (!body.isKinematicObject()) body.setInterpolationWorldTransform(x);
        // Frozen axes are held at this place from now on, not at the one before the move.
        bs.frozenPosition = x.getOrigin();
        bs.syncedVersion = t.version();
        if (bs.inWorld) {
            m.world.updateSingleAabb(&body);
            m.world.wake(body);
        }
    }

    // Brings a moved collider to its object's place. If the sizes are the same, only the place
    // changes and the Bullet shape is kept.
    void follow(Collider& c) {
        ColliderState& s = c.physicsState();
        ColliderShape sh = c.worldShape();
        if (!sameDims(sh, s.shape)) {
            buildShape(c); // new scale
            // The body still holds the old shape, which buildShape kept in `retired`; rebinding
            // gives it the new one.
            if (s.body) pw.bodyChanged(*s.body);
            return;
        }
        s.shape = placed(sh, s.shape);
        s.syncedVersion = c.transform().version();
        // A collider carried by a body is not in Bullet on its own. For it the update of s.shape,
        // which rays test, is enough, and teleport moves the body.
        if (s.inWorld) {
            placeObject(s);
            m.world.updateSingleAabb(&s.object);
            if (isStaticGeometry(c)) ++m.staticEpoch;
        }
    }

    void processDirty() {
        // Index loops: refreshing may queue bodies, rebinding may refresh colliders.
        for (size_t i = 0; i < m.dirtyColliders.size(); ++i) refresh(*m.dirtyColliders[i]);
        for (size_t i = 0; i < m.dirtyBodies.size(); ++i) rebind(*m.dirtyBodies[i]);
        // Placed last, when the bodies have chosen, so that a collider a body takes is not added
        // on its own first. `queued` stays set until here and keeps a collider from being listed
        // again while the loops run.
        for (size_t i = 0; i < m.dirtyColliders.size(); ++i) {
            Collider& c = *m.dirtyColliders[i];
            place(c);
            c.physicsState().queued = false;
        }
        m.dirtyColliders.clear();
        m.dirtyBodies.clear();
    }

    // Does the moves for one object and all below it, finding them by comparing versions instead
    // of from the World's list of moved objects.
    void subtree(SceneObject& o) {
        // Spares objects without physics the casts over their components. Their children are still
        // visited.
        if (m.parts.has(o)) {
            for (auto& comp : o.components()) {
                if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->physicsWorld() == &pw) {
                    ColliderState& s = c->physicsState();
                    if (s.participating && s.syncedVersion != c->transform().version()) follow(*c);
                } else if (auto* b = dynamic_cast<RigidBody*>(comp.get()); b && b->physicsState().inWorld) {
                    if (b->physicsState().syncedVersion != b->transform().version()) teleport(*b);
                }
            }
        }
        for (SceneObject* ch : o.children()) subtree(*ch);
    }
};

// Brings Bullet up to the scene as it is now: first the queued changes, then the moves, colliders
// before bodies. With nothing queued and nothing moved it returns early, so calling it before each
// query costs little.
void PhysicsWorld::sync() {
    Impl& m = *impl_;
    PhysicsSync s{*this, m};
    auto& cols = m.syncColliders;
    auto& bodies = m.syncBodies;
    cols.clear();
    bodies.clear();
    if (!m.dirtyColliders.empty() || !m.dirtyBodies.empty()) {
        // What is switched on, reshaped or rebound may also have moved while it was out.
        cols.assign(m.dirtyColliders.begin(), m.dirtyColliders.end());
        bodies.assign(m.dirtyBodies.begin(), m.dirtyBodies.end());
        s.processDirty();
    }
    // Only the objects that moved since the last sync: a frame in which one rifleman turns
    // and casts a ray must not look at every collider in the level.
    if (world_.hasMovedObjects()) {
        world_.takeMovedObjects(m.movedObjects);
        for (SceneObject* o : m.movedObjects)
            m.parts.each(*o, [&](Collider* c) { cols.push_back(c); }, [&](RigidBody* b) { bodies.push_back(b); });
    }
    if (cols.empty() && bodies.empty()) return;
    // In order of arrival, as a walk over everything would meet them: Bullet's tree and pair
    // order, and so the simulation, do not depend on who moved first.
    std::sort(cols.begin(), cols.end(),
              [](Collider* a, Collider* b) { return a->physicsState().seq < b->physicsState().seq; });
    // A part that was both queued and moved is in the list twice. Sorting by the unique seq puts
    // the two side by side, where unique can drop one.
    cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
    std::sort(bodies.begin(), bodies.end(),
              [](RigidBody* a, RigidBody* b) { return a->physicsState().seq < b->physicsState().seq; });
    bodies.erase(std::unique(bodies.begin(), bodies.end()), bodies.end());
    for (Collider* c : cols) {
        ColliderState& cs = c->physicsState();
        // What processDirty has just built already carries the current version and is passed over
        // here.
        if (c->physics_ == this && cs.participating && cs.syncedVersion != c->transform().version()) s.follow(*c);
    }
    for (RigidBody* b : bodies) {
        BodyState& bs = b->physicsState();
        if (b->physics_ == this && bs.inWorld && bs.syncedVersion != b->transform().version()) s.teleport(*b);
    }
    // A new scale may have queued a body.
    if (!m.dirtyBodies.empty()) s.processDirty();
}

void PhysicsWorld::syncSubtree(SceneObject& o) {
    // Does not take the World's list of moved objects. Those handled here may come up again in the
    // next sync, where their versions match and nothing is done.
    PhysicsSync s{*this, *impl_};
    s.subtree(o);
    if (!impl_->dirtyBodies.empty()) s.processDirty(); // bodies whose shape a new scale rebuilt
}

// ---------------------------------------------------------------- stepping and contacts

void PhysicsWorld::fixedStep(float dt) {
    Impl& m = *impl_;
    // The game's changes go in before the step and contacts are told after it, because hooks may
    // move, add or remove components.
    sync();
    // With 0 substeps Bullet makes one step of exactly dt, without splitting or interpolating.
    m.world.stepSimulation(dt, 0);
    m.world.settle();

    // Bodies to their objects.
    for (RigidBody* b : m.dynamicBodies) {
        BodyState& bs = b->physicsState();
        btRigidBody& body = *bs.body;
        btTransform x = body.getWorldTransform();
        // Frozen axes stay exactly where they were, whatever the solver's rounding.
        const btVector3 lf = body.getLinearFactor();
        btVector3 p = x.getOrigin();
        for (int i = 0; i < 3; ++i)
            if (lf[i] == 0) p[i] = bs.frozenPosition[i];
        x.setOrigin(p);
        body.setWorldTransform(x);
        bs.frozenPosition = p;
        Transform& t = b->transform();
        const Quat q = toQuat(x.getRotation());
        // The reverse of teleport: from the shape's centre back to the object's origin. A centre
        // at (3, 1, 0) with offset (0, 1, 0) and no turn puts the object at (3, 0, 0).
        t.setPosition(toVec(p) - q * bs.comOffset);
        t.setRotation(q);
        // Read after the writes above. Otherwise the next sync would take the step's own movement
        // for one made by the game and teleport the body.
        bs.syncedVersion = t.version();
        if (Collider* c = bs.collider) {
            ColliderState& cs = c->physicsState();
            const ColliderShape sh = c->worldShape();
            // Rays test this shape, not Bullet's, so it has to move along with the body.
            cs.shape = sameDims(sh, cs.shape) ? placed(sh, cs.shape) : sh;
            cs.syncedVersion = t.version();
        }
    }

    // Touching pairs from Bullet's manifolds.
    m.current.clear();
    const int n = m.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* pm = m.dispatcher.getManifoldByIndexInternal(i);
        const int points = pm->getNumContacts();
        // Bullet keeps a manifold while two boxes overlap, even when the shapes have no contact
        // point.
        if (points == 0) continue;
        Collider* a = colliderOf(pm->getBody0());
        Collider* b = colliderOf(pm->getBody1());
        if (!a || !b || a == b) continue;
        // Ordered by address, so that a pair looks the same whichever collider Bullet names first.
        // The search, the removal of doubles and the merge below rely on it.
        if (b < a) std::swap(a, b);
        ContactPair p{a, b, a->isTrigger() || b->isTrigger()};
        // A pair that touched last step goes on touching while it has any point. A new one needs a
        // point at most 1e-3 apart: 0.0005 starts a contact, 0.01 does not. The search works
        // because `touching` is last step's sorted list.
        bool touch = std::binary_search(m.touching.begin(), m.touching.end(), p);
        for (int j = 0; j < points && !touch; ++j)
            if (pm->getContactPoint(j).getDistance() <= kTouchDistance) touch = true;
        if (touch) m.current.push_back(p);
    }
    std::sort(m.current.begin(), m.current.end());
    m.current.erase(std::unique(m.current.begin(), m.current.end()), m.current.end());

    m.events.clear();
    auto cur = m.current.begin(), old = m.touching.begin();
    // Both lists are sorted, so one walk finds what is new, gone or unchanged. With P and Q
    // touching before and Q and R now, R enters, Q says nothing, and P exits if it is a trigger
    // pair; solid pairs get no exit event.
    while (cur != m.current.end() || old != m.touching.end()) {
        if (old == m.touching.end() || (cur != m.current.end() && *cur < *old)) {
            m.events.push_back({cur->a, cur->b, cur->trigger ? ContactEvent::TriggerEnter : ContactEvent::CollisionEnter});
            ++cur;
        } else if (cur == m.current.end() || *old < *cur) {
            // Gone apart; a collider that was switched off or left says nothing.
            if (old->trigger && old->a->physicsState().participating && old->b->physicsState().participating)
                m.events.push_back({old->a, old->b, ContactEvent::TriggerExit});
            ++old;
        } else {
            ++cur, ++old;
        }
    }
    // Swapped before the hooks run, so that forget removes a collider's pairs from the list the
    // next step compares with.
    m.touching.swap(m.current);
    dispatchContacts();
}

namespace {

// Tells all components on the collider's object, not just the collider, and hands them the other
// side. The size is read again at each turn, so a component that a hook adds at the end is told
// too.
void notifyObject(World& w, Collider& self, Collider& other, ContactEvent::Kind kind) {
    SceneObject& o = self.object();
    const Contact contact{&other, &other.object()};
    // Hooks may add components; index, not iterator.
    for (size_t i = 0; i < o.components().size(); ++i) {
        Component* c = o.components()[i].get();
        switch (kind) {
        case ContactEvent::CollisionEnter:
            w.guarded(c, "onCollisionEnter", [&] { c->onCollisionEnter(contact); });
            break;
        case ContactEvent::TriggerEnter: w.guarded(c, "onTriggerEnter", [&] { c->onTriggerEnter(contact); }); break;
        case ContactEvent::TriggerExit: w.guarded(c, "onTriggerExit", [&] { c->onTriggerExit(contact); }); break;
        }
    }
}

} // namespace

void PhysicsWorld::dispatchContacts() {
    Impl& m = *impl_;
    for (size_t i = 0; i < m.events.size(); ++i) {
        // Re-read each time: a hook may make a collider leave (then its events are cleared).
        if (!m.events[i].a) continue;
        notifyObject(world_, *m.events[i].a, *m.events[i].b, m.events[i].kind);
        // Asked again, because forget blanks both pointers as soon as either collider leaves,
        // which the first side's hooks may have caused.
        if (!m.events[i].a) continue;
        notifyObject(world_, *m.events[i].b, *m.events[i].a, m.events[i].kind);
    }
    m.events.clear();
}

// Tells both sides at once, without going through the event list. `kind` is cast unchecked, so it
// must be the value of a ContactEvent::Kind.
void PhysicsWorld::notifyPair(Collider& a, Collider& b, int kind) {
    notifyObject(world_, a, b, ContactEvent::Kind(kind));
    notifyObject(world_, b, a, ContactEvent::Kind(kind));
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::checkRay(const char* what, Vec3 origin, Vec3 direction, float maxDistance) {
    // An infinite distance is allowed, as rayLength cuts it down to the world's bounds; only NaN
    // is refused.
    if (!isFinite(origin) || !isFinite(direction) || std::isnan(maxDistance)) {
        reportOnce(Fault::NotFinite, std::string("physics: ") + what + " with a NaN or infinite value: no hit");
        return false;
    }
    // The squared length is compared, so this refuses directions shorter than 1e-10, which cannot
    // be normalized reliably.
    if (glm::dot(direction, direction) < 1e-20f) {
        reportOnce(Fault::ZeroDirection, std::string("physics: ") + what + " with a zero-length direction: no hit");
        return false;
    }
    // A distance of zero or less is no fault: it finds nothing and logs nothing.
    return maxDistance > 0;
}

// How far along `d`, a unit vector, a hit is still possible, or 0 for none. `inflate` is how far a
// swept shape reaches from its centre. A ray from the middle along x, with bounds ending at x =
// 10, gets 10.01 or maxDistance if that is less.
float PhysicsWorld::rayLength(Vec3 origin, Vec3 d, float maxDistance, float inflate) const {
    // Past the bounds of everything there is nothing to hit; a ray no longer than needed keeps
    // Bullet's arithmetic precise.
    btVector3 lo, hi;
    impl_->broadphase.getBroadphaseAabb(lo, hi);
    float exit = INFINITY;
    for (int i = 0; i < 3; ++i) {
        const float l = lo[i] - inflate, h = hi[i] + inflate;
        // Parallel to these two faces the ray does not cross them: outside it misses everything,
        // inside this axis sets no limit.
        if (std::abs(d[i]) < 1e-12f) {
            if (origin[i] < l || origin[i] > h) return 0;
            continue;
        }
        // Where the ray leaves the slab, through the face it is heading for. The smallest of the
        // three is where it leaves the bounds, and a negative one means they lie behind it.
        const float t = ((d[i] > 0 ? h : l) - origin[i]) / d[i];
        exit = std::min(exit, t);
    }
    if (!(exit > 0)) return 0;
    // The extra 0.01 keeps a surface lying right on the bounds within reach.
    return std::min(maxDistance, exit + 0.01f);
}

// Tests one leaf of the ray tree against the collider's own shape, in double precision, and
// returns how far hits still matter. A leaf that is filtered out or missed leaves that distance as
// it was.
float ExactRayCallback::visit(const RayLeaf& leaf) {
    if (!leaf.collider || !wanted(leaf)) return reach();
    const ColliderState& s = *leaf.state;
    const float r = reach();
    double t;
    glm::dvec3 n;
    const bool met = s.shape.kind == ColliderShape::Kind::Mesh ? rayMesh(s, origin, dir, r, t, n)
                                                                : rayShape(s.shape, origin, dir, r, t, n);
    if (met) hit(leaf, float(t), Vec3(n));
    return reach();
}

void exactRayTest(RayBroadphase& broadphase, ExactRayCallback& cb, uint32_t layerMask) {
    constexpr float kSlack = 1e-3f;
    broadphase.rayTest(toBt(Vec3(cb.origin)), toBt(Vec3(cb.dir)), cb.len, cb, layerMask, kSlack);
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                           Triggers triggers) {
    if (!checkRay("ray cast", origin, direction, maxDistance)) return false;
    // Takes in what moved or changed since the last step or query, so the ray meets the scene as
    // it stands now.
    sync();
    const Vec3 d = glm::normalize(direction);
    const float len = rayLength(origin, d, maxDistance, 0);
    if (len <= 0) return false;
    ClosestRay cb(origin, direction, len, layerMask, triggers);
    // Nearer boxes first, and none beyond the nearest hit so far: a long ray through a crowd
    // tests the few riflemen at its near end, not every one on its line.
    exactRayTest(impl_->broadphase, cb, layerMask);
    if (!cb.object || cb.best > maxDistance) return false;
    hit = {cb.pointAt(cb.best), cb.normal, cb.best, cb.collider, cb.owner};
    return true;
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, Triggers triggers) {
    RaycastHit h;
    return raycast(origin, direction, h, maxDistance, layerMask, triggers);
}

bool PhysicsWorld::raycastViewport(const Camera& cam, Vec2 vp, RaycastHit& hit, float maxDistance, uint32_t mask) {
    return raycast(cam.viewportPointToRay(vp), hit, maxDistance, mask);
}

bool PhysicsWorld::raycastScreen(const Camera& cam, Vec2 sp, RaycastHit& hit, float maxDistance, uint32_t mask) {
    return raycast(cam.screenPointToRay(sp), hit, maxDistance, mask);
}

size_t PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& out, float maxDistance,
                                uint32_t layerMask, Triggers triggers) {
    // Cleared before the checks, so that a refused ray leaves no hits of an earlier one.
    out.clear();
    if (!checkRay("ray cast", origin, direction, maxDistance)) return 0;
    sync();
    const Vec3 d = glm::normalize(direction);
    const float len = rayLength(origin, d, maxDistance, 0);
    if (len <= 0) return 0;
    AllRays cb(origin, direction, len, layerMask, triggers, out);
    exactRayTest(impl_->broadphase, cb, layerMask);
    std::erase_if(out, [&](const RaycastHit& h) { return h.distance > maxDistance; });
    // The order in which boxes are met need not be the order of the hits in them, so the list is
    // sorted nearest first.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out.size();
}

namespace {
bool sweepShape(PhysicsWorld& pw, btDiscreteDynamicsWorld& w, const btConvexShape& shape, Vec3 center, Quat rot,
                Vec3 d, float len, uint32_t mask, Triggers triggers, RaycastHit& hit) {
    (void)pw;
    ClosestSweep cb(mask, triggers);
    // The shape slides from start to end with the same rotation at both, so it does not turn on
    // the way.
    w.convexSweepTest(&shape, toBt(center, rot), toBt(center + d * len, rot), cb);
    if (!cb.hitObject) return false;
    Collider* c = colliderOf(cb.hitObject);
    // The fraction times the length is how far the centre travels before it touches, not the
    // distance to the hit point: 0.25 of a sweep of 20 gives 5.
    hit = {cb.point, cb.normal, cb.m_closestHitFraction * len, c, &c->object()};
    return true;
}
} // namespace

bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                              uint32_t layerMask, Triggers triggers) {
    if (!checkRay("sphere cast", origin, direction, maxDistance)) return false;
    if (!validQuery(radius)) {
        reportOnce(Fault::BadSize, "physics: sphere cast with a radius that is not a positive number: no hit");
        return false;
    }
    sync();
    const Vec3 d = glm::normalize(direction);
    // Widened by the radius, because a sphere of radius 2 whose centre passes 1.5 outside the
    // bounds can still touch something within them.
    const float len = rayLength(origin, d, maxDistance, radius);
    if (len <= 0) return false;
    btSphereShape shape(radius);
    return sweepShape(*this, impl_->world, shape, origin, Quat(1, 0, 0, 0), d, len, layerMask, triggers, hit);
}

bool PhysicsWorld::capsuleCast(Vec3 p0, Vec3 p1, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                               uint32_t layerMask, Triggers triggers) {
    if (!checkRay("capsule cast", p0, direction, maxDistance) || !checkRay("capsule cast", p1, direction, maxDistance))
        return false;
    if (!validQuery(radius)) {
        reportOnce(Fault::BadSize, "physics: capsule cast with a radius that is not a positive number: no hit");
        return false;
    }
    sync();
    const Vec3 d = glm::normalize(direction);
    const Vec3 axis = p1 - p0;
    const float length = glm::length(axis);
    Quat rot(1, 0, 0, 0);
    // Ends that coincide give no axis; the shape is then a sphere and needs no turn.
    if (length > 1e-6f) {
        // Bullet's capsule runs along y; turn y onto the axis.
        const Vec3 a = axis / length;
        const Vec3 c = glm::cross(kUp, a);
        const float s = glm::length(c);
        // `s` is the sine and a.y the cosine of the angle between y and the axis, and `c` is the
        // line to turn about. An axis along x gives c = (0, 0, -1) and 90 degrees. Straight up or
        // down the cross product vanishes: up needs no turn, down gets half a turn.
        if (s > 1e-6f) rot = glm::angleAxis(std::atan2(s, a.y), c / s);
        else if (a.y < 0) rot = glm::angleAxis(kPi, kRight);
    }
    const Vec3 mid = (p0 + p1) * 0.5f;
    // No point of the capsule lies farther from its middle than this: for radius 0.5 and length 2
    // it is 1.5.
    const float len = rayLength(mid, d, maxDistance, radius + length * 0.5f);
    if (len <= 0) return false;
    btCapsuleShape shape(radius, length);
    return sweepShape(*this, impl_->world, shape, mid, rot, d, len, layerMask, triggers, hit);
}

size_t PhysicsWorld::overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                                   Triggers triggers) {
    out.clear();
    if (!isFinite(center) || std::isnan(radius)) {
        reportOnce(Fault::NotFinite, "physics: overlap test with a NaN or infinite value: nothing found");
        return 0;
    }
    if (!(radius > 0)) return 0;
    sync();
    btSphereShape shape(radius);
    // The probe is not added to the world; contactTest compares it with the objects there and
    // hands the contacts to `cb`.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(toBt(center, Quat(1, 0, 0, 0)));
    Overlaps cb(&probe, layerMask, triggers, out);
    impl_->world.contactTest(&probe, cb);
    return out.size();
}

size_t PhysicsWorld::overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, std::vector<Collider*>& out,
                                uint32_t layerMask, Triggers triggers) {
    out.clear();
    // The quaternion's dot product with itself is NaN or infinite if any of its four parts is, so
    // one test covers them.
    if (!isFinite(center) || !isFinite(halfExtents) || !std::isfinite(glm::dot(rotation, rotation))) {
        reportOnce(Fault::NotFinite, "physics: overlap test with a NaN or infinite value: nothing found");
        return 0;
    }
    if (!(halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0)) return 0;
    sync();
    btBoxShape shape(toBt(halfExtents));
    // The same rule as for box colliders in buildShape: a smallest half extent of 0.02 gives a
    // margin of 0.01.
    shape.setMargin(std::min(0.04f, 0.5f * std::min({halfExtents.x, halfExtents.y, halfExtents.z})));
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    // A quaternion off unit length would distort the turn, so it is normalized; glm makes a zero
    // one the identity.
    probe.setWorldTransform(toBt(center, glm::normalize(rotation)));
    Overlaps cb(&probe, layerMask, triggers, out);
    impl_->world.contactTest(&probe, cb);
    return out.size();
}

} // namespace platform

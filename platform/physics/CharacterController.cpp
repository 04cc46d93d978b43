#include "platform/physics/CharacterController.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/BulletState.h"

#include <algorithm>

namespace platform {

void CharacterController::describe(ScriptType<CharacterController>& t) {
    t.field("radius", &CharacterController::radius_)
        .field("height", &CharacterController::height_)
        .field("center", &CharacterController::center_)
        .field("stepOffset", &CharacterController::stepOffset)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .field("skinWidth", &CharacterController::skinWidth);
}

void CharacterController::setRadius(float r) {
    if (r == radius_) return;
    radius_ = r;
    reshaped_ = true;
    shapeChanged();
}

void CharacterController::setHeight(float h) {
    if (h == height_) return;
    height_ = h;
    reshaped_ = true;
    shapeChanged();
}

void CharacterController::setCenter(Vec3 c) {
    if (c == center_) return;
    center_ = c;
    reshaped_ = true;
    shapeChanged();
}

ColliderShape CharacterController::worldShape() const {
    // Always upright and unscaled; the centre turns with the object.
    const Transform& t = transform();
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = t.position() + t.rotation() * center_;
    s.axis = 1;
    s.radius = std::abs(radius_);
    s.halfHeight = std::max(0.0f, std::abs(height_) * 0.5f - s.radius);
    return s;
}

namespace {

// What the controller's own tests see: solid colliders that are not part of its own object
// or the objects under it (the soldier's model hangs under its controller).
bool solidForController(const btCollisionObject* co, const btCollisionObject* self, const SceneObject* owner) {
    if (co == self) return false;
    const Collider* c = colliderOf(co);
    if (!c || (co->getUserIndex2() & kFlagTrigger)) return false;
    for (const SceneObject* o = &c->object(); o; o = o->parent())
        if (o == owner) return false;
    return true;
}

struct Sweep : btCollisionWorld::ConvexResultCallback {
    const btCollisionObject* self;
    const SceneObject* owner;
    Vec3 normal{0}, point{0};
    const btCollisionObject* object = nullptr;
    bool hit = false;
    Sweep(const btCollisionObject* s, const SceneObject* o) : self(s), owner(o) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return solidForController(static_cast<const btCollisionObject*>(p->m_clientObject), self, owner);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorld) override {
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            hit = true;
            object = r.m_hitCollisionObject;
            normal = inWorld ? toVec(r.m_hitNormalLocal)
                             : toVec(r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
            const float l = glm::length(normal);
            normal = l > 0 ? normal / l : Vec3(0);
            point = toVec(r.m_hitPointLocal);
        }
        return m_closestHitFraction;
    }
};

struct Probe : ExactRayCallback {
    const btCollisionObject* self;
    const SceneObject* owner;
    float best = INFINITY;
    Vec3 normal{0};
    Probe(Vec3 o, Vec3 d, float l, const btCollisionObject* s, const SceneObject* w)
        : ExactRayCallback(o, d, l), self(s), owner(w) {}
    bool wanted(const RayLeaf& leaf) const override { return solidForController(leaf.object, self, owner); }
    void hit(const RayLeaf& leaf, float t, Vec3 n) override {
        if (t < best) best = t, normal = n, object = leaf.object;
    }
    float reach() const override { return std::min(len, best); }
};

// Deepest penetration of the capsule into solid geometry.
struct Penetration : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    const SceneObject* owner;
    float depth = 0;
    Vec3 push{0};
    Penetration(const btCollisionObject* s, const SceneObject* o) : self(s), owner(o) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return solidForController(static_cast<const btCollisionObject*>(p->m_clientObject), self, owner);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float d = cp.getDistance();
        if (d < -depth) {
            depth = -d;
            // The normal points from B towards A.
            const Vec3 n = toVec(cp.m_normalWorldOnB);
            push = a->getCollisionObject() == self ? n : -n;
        }
        return 0;
    }
};

// Plain triggers the capsule is inside (triggers on bodies report through the step).
struct TriggerOverlap : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    const SceneObject* owner;
    std::vector<Collider*>& out;
    TriggerOverlap(const btCollisionObject* s, const SceneObject* o, std::vector<Collider*>& v)
        : self(s), owner(o), out(v) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* co = static_cast<const btCollisionObject*>(p->m_clientObject);
        if (co == self || !colliderOf(co) || !(co->getUserIndex2() & kFlagTrigger) || btRigidBody::upcast(co))
            return false;
        for (const SceneObject* o = &colliderOf(co)->object(); o; o = o->parent())
            if (o == owner) return false;
        return true;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (cp.getDistance() > 0) return 0;
        const btCollisionObject* other = a->getCollisionObject() == self ? b->getCollisionObject() : a->getCollisionObject();
        Collider* c = colliderOf(other);
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        return 0;
    }
};

struct Hit {
    bool hit = false;
    float distance = 0;
    Vec3 normal{0}, point{0};
    const btCollisionObject* object = nullptr;
};

// One move's worth of tests, on the controller's own capsule.
struct Mover {
    btCollisionWorld& world;
    btCollisionObject& self;
    const btConvexShape& shape;
    const SceneObject* owner;
    float skin;
    float cosLimit;

    Hit sweep(Vec3 from, Vec3 delta) const {
        Hit h;
        const float len = glm::length(delta);
        if (len < 1e-6f) return h;
        Sweep cb(&self, owner);
        const btQuaternion q(0, 0, 0, 1);
        world.convexSweepTest(&shape, btTransform(q, toBt(from)), btTransform(q, toBt(from + delta)), cb);
        if (!cb.hit) return h;
        h.hit = true;
        h.distance = cb.m_closestHitFraction * len;
        h.normal = cb.normal;
        h.point = cb.point;
        h.object = cb.object;
        return h;
    }

    bool ray(Vec3 from, Vec3 delta, float& distance, Vec3& normal) const {
        const float len = glm::length(delta);
        Probe cb(from, delta / len, len, &self, owner);
        exactRayTest(static_cast<RayBroadphase&>(*world.getBroadphase()), cb, kAllLayers);
        if (!cb.object) return false;
        distance = cb.best;
        normal = cb.normal;
        return true;
    }

    // Collide and slide sideways; walls (and anything else met sideways) are slid along
    // horizontally: slopes and steps are for the step pass to climb.
    Vec3 slide(Vec3 p, Vec3 delta, CollisionFlags& flags, bool& blocked) const {
        const Vec3 wanted = delta;
        for (int i = 0; i < 4; ++i) {
            const float len = glm::length(delta);
            if (len < 1e-5f) break;
            const Vec3 dir = delta / len;
            // Look a skin further than we go, so we never end up closer than that.
            const Hit h = sweep(p, dir * (len + skin));
            if (!h.hit || h.distance - skin >= len) {
                p += delta;
                break;
            }
            const float travel = std::max(0.0f, h.distance - skin);
            p += dir * travel;
            blocked = true;
            flags |= CollisionFlags::Sides;
            Vec3 n(h.normal.x, 0, h.normal.z);
            const float nl = glm::length(n);
            if (nl < 1e-4f) break;
            n /= nl;
            delta -= dir * travel;
            delta -= n * glm::dot(delta, n);
            if (glm::dot(delta, wanted) <= 0) break;
        }
        return p;
    }

    // Is the ground met by a downward sweep flat enough to stand on? Asked of the surface
    // itself, just ahead of the contact, so that a step's edge reads as the step's top.
    bool walkable(const Hit& h, Vec3 ahead) const {
        float d;
        Vec3 n;
        const Vec3 from = h.point + ahead * 0.01f + kUp * 0.05f;
        if (ray(from, -kUp * 0.1f, d, n)) return n.y >= cosLimit - 1e-4f;
        return h.normal.y >= cosLimit - 1e-4f;
    }

    Vec3 recover(Vec3 p) const {
        for (int i = 0; i < 4; ++i) {
            self.setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), toBt(p)));
            Penetration cb(&self, owner);
            world.contactTest(&self, cb);
            if (cb.depth <= 1e-4f) break;
            p += cb.push * (cb.depth + skin);
        }
        return p;
    }
};

float horizontalLength(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

} // namespace

CollisionFlags CharacterController::move(Vec3 displacement) {
    if (!physics_ || !isActiveAndEnabled()) return CollisionFlags::None;
    PhysicsWorld& pw = *physics_;
    if (!isFinite(displacement)) {
        pw.reportOnce(PhysicsWorld::Fault::NotFinite, "physics: CharacterController.move with a NaN or infinite value ignored");
        return CollisionFlags::None;
    }
    pw.sync();
    ColliderState& cs = physicsState();
    if (!cs.participating || !cs.bt) return CollisionFlags::None;
    PhysicsWorld::Impl& m = pw.impl();
    Transform& t = transform();

    const Mover mv{m.world, cs.object, *static_cast<const btConvexShape*>(cs.bt.get()), &object(),
                   std::max(skinWidth, 1e-3f), std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad)};
    const float skin = mv.skin;
    const Vec3 start = cs.shape.center;
    Vec3 pos = start;
    // Moved by the game, reshaped, or the level changed around us: get out of anything solid.
    const bool levelUnchanged = staticEpoch_ == m.staticEpoch;
    if (movedVersion_ != t.version() || !levelUnchanged || reshaped_) pos = mv.recover(pos);
    reshaped_ = false;

    const float vertical = displacement.y;
    const Vec3 horizontal(displacement.x, 0, displacement.z);
    const bool wasGrounded = grounded_;
    CollisionFlags flags = CollisionFlags::None;

    // 1. Sideways at the current height.
    bool blocked = false;
    Vec3 side = pos;
    if (glm::dot(horizontal, horizontal) > 1e-12f) side = mv.slide(pos, horizontal, flags, blocked);

    // 2. Blocked while standing: maybe it is a step (or a slope) we can go up.
    bool stepped = false;
    if (blocked && wasGrounded && stepOffset > 0 && vertical <= 0) {
        // Standing a skin above the ground, rising by the rest of the step offset puts the
        // capsule's bottom exactly at step height: lower steps pass under it, higher ones not.
        const float wantRise = std::max(0.0f, stepOffset - skin);
        const Hit up = mv.sweep(pos, kUp * (wantRise + skin));
        const float rise = up.hit ? std::clamp(up.distance - skin, 0.0f, wantRise) : wantRise;
        if (rise > 1e-4f) {
            CollisionFlags raisedFlags = CollisionFlags::None;
            bool raisedBlocked = false;
            const Vec3 raised = mv.slide(pos + kUp * rise, horizontal, raisedFlags, raisedBlocked);
            if (horizontalLength(raised - pos) > horizontalLength(side - pos) + 1e-4f) {
                const Hit down = mv.sweep(raised, -kUp * (rise + skin + 0.01f));
                const Vec3 ahead = horizontal / std::max(horizontalLength(horizontal), 1e-6f);
                const Vec3 landed = raised - kUp * (down.hit ? std::clamp(down.distance - skin, 0.0f, rise) : rise);
                // A real step: we came down higher than we were, or passed over the obstacle
                // freely. (Merely creeping closer to a high step's edge is not one.)
                const bool over = landed.y > pos.y + 1e-3f || !raisedBlocked;
                // Measured where we come down: riding up a high step's rounded-off edge is
                // no step either.
                const float ground = pos.y - cs.shape.halfHeight - cs.shape.radius - skin;
                const bool low = !down.hit || down.point.y - ground <= stepOffset + 1e-3f;
                if (over && low && (!down.hit || mv.walkable(down, ahead))) {
                    side = landed;
                    ground_ = nullptr;
                    flags = down.hit ? raisedFlags | CollisionFlags::Below : raisedFlags;
                    stepped = true;
                }
            }
        }
    }

    // 3. Up or down.
    if (!stepped) {
        if (vertical > 0) {
            const Hit h = mv.sweep(side, kUp * (vertical + skin));
            if (h.hit && h.distance - skin < vertical) {
                side += kUp * std::max(0.0f, h.distance - skin);
                flags |= CollisionFlags::Above;
            } else {
                side += kUp * vertical;
            }
        } else {
            const float need = -vertical;
            const float cylinderHalf = cs.shape.halfHeight;
            const float r = cs.shape.radius;
            bool done = false;
            if (wasGrounded && ground_ && levelUnchanged) {
                // Still over the flat ground we stood on: a ray straight down at it (no
                // search of the world) says as much as a sweep.
                const ColliderState& gs = ground_->physicsState();
                float d;
                Vec3 n;
                const Vec3 foot = side - kUp * cylinderHalf;
                if (gs.inWorld && rayShape(gs.shape, foot, -kUp, r + skin + 0.01f, d, n) && n.y > 0.9999f) {
                    const float gap = d - r;
                    if (gap >= skin - 1e-3f && gap <= skin + 1e-3f) done = true, flags |= CollisionFlags::Below;
                }
            }
            if (!done) {
                // Stick to the ground going down steps and slopes, by up to a step.
                const float reach = need + (wasGrounded ? stepOffset : 0.0f);
                const Hit h = mv.sweep(side, -kUp * (reach + skin + 0.01f));
                Collider* under = h.hit ? colliderOf(h.object) : nullptr;
                // Remembered for the quick test next time: static primitive ground only.
                ground_ = under && !under->physicsState().body && !(h.object->getUserIndex2() & kFlagController) &&
                                  under->physicsState().shape.kind != ColliderShape::Kind::Mesh
                              ? under
                              : nullptr;
                if (h.hit && h.distance < skin - 1e-4f && h.normal.y >= mv.cosLimit - 1e-4f) {
                    // Closer to the ground than the skin (came down on an edge, then walked
                    // on): rise back to a skin above it, if there is room.
                    const float lift = skin - h.distance;
                    const Hit above = mv.sweep(side, kUp * (lift + skin));
                    if (!above.hit || above.distance - skin >= lift) side += kUp * lift;
                    flags |= CollisionFlags::Below;
                } else if (h.hit) {
                    const float drop = std::clamp(h.distance - skin, 0.0f, reach);
                    const bool snapping = drop > need;
                    if (!snapping || h.normal.y >= mv.cosLimit - 1e-4f) {
                        side -= kUp * drop;
                        if (h.distance - drop <= skin + 0.01f) flags |= CollisionFlags::Below;
                    } else {
                        side -= kUp * need;
                    }
                } else {
                    side -= kUp * need;
                }
            }
        }
    }

    // Place the object and our capsule; what hangs under us follows.
    const Vec3 delta = side - start;
    if (glm::dot(delta, delta) > 0) t.setPosition(t.position() + delta);
    cs.shape.center = side;
    cs.object.setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), toBt(side)));
    m.world.updateSingleAabb(&cs.object);
    cs.syncedVersion = t.version();
    pw.syncSubtree(object());
    movedVersion_ = t.version();
    staticEpoch_ = m.staticEpoch;

    flags_ = flags;
    grounded_ = any(flags, CollisionFlags::Below);
    const float dt = world().deltaTime();
    velocity_ = dt > 0 ? delta / dt : Vec3(0);

    if (m.triggerCount > 0 || !triggers_.empty()) {
        std::vector<Collider*>& now = m.controllerScratch;
        now.clear();
        TriggerOverlap cb(&cs.object, &object(), now);
        m.world.contactTest(&cs.object, cb);
        std::sort(now.begin(), now.end());
        if (now != triggers_) {
            // Rare: copy out, hooks may move other controllers.
            std::vector<Collider*> entered, left;
            std::set_difference(now.begin(), now.end(), triggers_.begin(), triggers_.end(), std::back_inserter(entered));
            std::set_difference(triggers_.begin(), triggers_.end(), now.begin(), now.end(), std::back_inserter(left));
            triggers_ = now;
            for (Collider* c : left)
                if (physics_ && std::find(m.colliders.begin(), m.colliders.end(), c) != m.colliders.end())
                    pw.notifyPair(*c, *this, ContactEvent::TriggerExit);
            for (Collider* c : entered)
                if (physics_ && std::find(m.colliders.begin(), m.colliders.end(), c) != m.colliders.end())
                    pw.notifyPair(*c, *this, ContactEvent::TriggerEnter);
        }
    }
    return flags;
}

bool CharacterController::simpleMove(Vec3 speed) {
    if (!physics_ || !isActiveAndEnabled()) return false;
    const float dt = world().deltaTime();
    const Vec3 g = physics_->gravity();
    fallSpeed_ = grounded_ ? 0.0f : fallSpeed_ + g.y * dt;
    move(Vec3(speed.x, fallSpeed_, speed.z) * dt + Vec3(0, std::min(g.y, 0.0f) * dt * dt, 0));
    return isGrounded();
}

} // namespace platform

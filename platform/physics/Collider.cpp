#include "platform/physics/Collider.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/BulletState.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/RigidBody.h"

namespace platform {

Collider::Collider() : state_(std::make_unique<ColliderState>()) {}

Collider::~Collider() {
    if (physics_) physics_->forget(*this);
}

void Collider::describe(ScriptType<Collider>& t) {
    t.field("isTrigger", &Collider::isTrigger_).field("layer", &Collider::layer_).field("walkable", &Collider::walkable_);
}

const std::string& Collider::tag() const { return object().tag(); }

void Collider::setTrigger(bool t) {
    if (t == isTrigger_) return;
    isTrigger_ = t;
    if (physics_) physics_->colliderChanged(*this, false);
}

void Collider::setLayer(int layer) {
    layer_ = std::clamp(layer, 0, 31);
    // Queries read the layer off Bullet's object; no resync needed, only the ray tree it is in.
    state_->object.setUserIndex(layer_);
    if (btCollisionObject* o = activeObject(*this)) {
        o->setUserIndex(layer_);
        physics_->impl().broadphase.refile(*o);
    }
}

void Collider::shapeChanged() {
    if (physics_) physics_->colliderChanged(*this, true);
}

void Collider::onEnable() {
    if (physics_) physics_->colliderChanged(*this, false);
}

void Collider::onDisable() {
    if (physics_) physics_->colliderChanged(*this, false);
}

bool Collider::isStatic() const {
    return !object().getComponent<RigidBody>() && !dynamic_cast<const CharacterController*>(this);
}

void Collider::appendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    const ColliderShape s = worldShape();
    const int base = static_cast<int>(vertices.size());
    auto emit = [&](const MeshData& m, const Mat4& toWorld) {
        for (const Vec3& p : m.positions) vertices.push_back(Vec3(toWorld * Vec4(p, 1)));
        for (uint32_t i : m.indices) indices.push_back(base + static_cast<int>(i));
    };
    const Mat4 placed = glm::translate(Mat4(1), s.center) * glm::mat4_cast(s.rotation);
    switch (s.kind) {
    case ColliderShape::Kind::Box: emit(MeshData::box(s.halfExtents * 2.0f), placed); break;
    case ColliderShape::Kind::Sphere: emit(MeshData::sphere(s.radius, 8, 6), placed); break;
    case ColliderShape::Kind::Capsule: {
        // The primitive runs along y; turn it onto the capsule's axis.
        Mat4 axis(1);
        if (s.axis == 0) axis = glm::mat4_cast(angleAxis(-90, {0, 0, 1}));
        if (s.axis == 2) axis = glm::mat4_cast(angleAxis(90, {1, 0, 0}));
        emit(MeshData::capsule(s.radius, 2 * (s.halfHeight + s.radius), 8, 3), placed * axis);
        break;
    }
    case ColliderShape::Kind::Mesh: {
        std::vector<Vec3> v;
        std::vector<int> idx;
        if (!localMesh(v, idx)) break;
        const Mat4 m = placed * glm::scale(Mat4(1), s.scale);
        for (const Vec3& p : v) vertices.push_back(Vec3(m * Vec4(p, 1)));
        // A mirrored scale turns the triangles inside out; flip them back.
        const bool mirrored = s.scale.x * s.scale.y * s.scale.z < 0;
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            indices.push_back(base + idx[i]);
            indices.push_back(base + idx[mirrored ? i + 2 : i + 1]);
            indices.push_back(base + idx[mirrored ? i + 1 : i + 2]);
        }
        break;
    }
    case ColliderShape::Kind::None: break;
    }
}

// ---------------------------------------------------------------- exact ray tests

namespace {

bool raySphere(Vec3 o, Vec3 d, Vec3 c, float r, float maxDist, float& t, Vec3& n) {
    const Vec3 m = o - c;
    const float b = glm::dot(m, d);
    const float cc = glm::dot(m, m) - r * r;
    if (cc <= 0) return false; // starts inside
    if (b > 0) return false;
    const float disc = b * b - cc;
    if (disc < 0) return false;
    const float hit = -b - std::sqrt(disc);
    if (hit < 0 || hit > maxDist) return false;
    t = hit;
    n = glm::normalize(o + d * hit - c);
    return true;
}

bool rayBox(Vec3 o, Vec3 d, const ColliderShape& s, float maxDist, float& t, Vec3& n) {
    const Quat inv = glm::inverse(s.rotation);
    const Vec3 lo = inv * (o - s.center);
    const Vec3 ld = inv * d;
    float tmin = -INFINITY, tmax = INFINITY;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        const float h = s.halfExtents[i];
        if (std::abs(ld[i]) < 1e-12f) {
            if (lo[i] < -h || lo[i] > h) return false;
            continue;
        }
        float t1 = (-h - lo[i]) / ld[i], t2 = (h - lo[i]) / ld[i];
        float sg = -1;
        if (t1 > t2) std::swap(t1, t2), sg = 1;
        if (t1 > tmin) tmin = t1, axis = i, sign = sg;
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (axis < 0 || tmin < 0 || tmin > maxDist) return false; // inside, or behind
    Vec3 ln(0);
    ln[axis] = sign;
    t = tmin;
    n = s.rotation * ln;
    return true;
}

bool rayCapsule(Vec3 o, Vec3 d, const ColliderShape& s, float maxDist, float& t, Vec3& n) {
    Vec3 axis(0);
    axis[s.axis] = 1;
    axis = s.rotation * axis;
    const Vec3 p0 = s.center - axis * s.halfHeight, p1 = s.center + axis * s.halfHeight;
    const float r = s.radius;
    // Inside test: distance from the segment.
    {
        float u = std::clamp(glm::dot(o - p0, axis), 0.0f, 2 * s.halfHeight);
        Vec3 q = p0 + axis * u;
        if (glm::dot(o - q, o - q) <= r * r) return false;
    }
    bool found = false;
    float best = maxDist;
    Vec3 bestN(0);
    // The cylinder between the caps.
    const Vec3 m = o - p0;
    const Vec3 dp = d - axis * glm::dot(d, axis), mp = m - axis * glm::dot(m, axis);
    const float a = glm::dot(dp, dp);
    if (a > 1e-12f) {
        const float b = glm::dot(mp, dp), c = glm::dot(mp, mp) - r * r;
        const float disc = b * b - a * c;
        if (disc >= 0) {
            const float hit = (-b - std::sqrt(disc)) / a;
            const float u = glm::dot(m + d * hit, axis);
            if (hit >= 0 && hit <= best && u >= 0 && u <= 2 * s.halfHeight) {
                best = hit, found = true;
                Vec3 q = o + d * hit;
                bestN = glm::normalize(q - (p0 + axis * u));
            }
        }
    }
    for (Vec3 c : {p0, p1}) {
        float ht;
        Vec3 hn;
        if (raySphere(o, d, c, r, best, ht, hn) && ht <= best) best = ht, bestN = hn, found = true;
    }
    if (!found) return false;
    t = best;
    n = bestN;
    return true;
}

} // namespace

bool rayShape(const ColliderShape& s, Vec3 origin, Vec3 dir, float maxDist, float& t, Vec3& normal) {
    switch (s.kind) {
    case ColliderShape::Kind::Box: return rayBox(origin, dir, s, maxDist, t, normal);
    case ColliderShape::Kind::Sphere: return raySphere(origin, dir, s.center, s.radius, maxDist, t, normal);
    case ColliderShape::Kind::Capsule: return rayCapsule(origin, dir, s, maxDist, t, normal);
    default: return false;
    }
}

} // namespace platform

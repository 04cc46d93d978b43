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

// The tests work in double precision on the float inputs, which keeps a hit within a few
// micrometres of the true surface point even where the ray grazes the shape far from its
// origin (float arithmetic is about twice that off). The discriminants come from the ray's
// closest approach (r² minus the squared distance of the line from the centre or axis), not
// from b² - c: far from the origin b² is large and their difference is lost to rounding,
// which in float made a ray passing 0.1 mm over a capsule 47 m away hit it.
using D3 = glm::dvec3;

bool raySphere(const D3& o, const D3& d, const D3& c, double r, double maxDist, double& t, D3& n) {
    const D3 m = o - c;
    const double b = glm::dot(m, d);
    if (glm::dot(m, m) <= r * r) return false; // starts inside
    if (b > 0) return false;
    const D3 off = m - d * b; // from the centre to the line's closest point
    const double disc = r * r - glm::dot(off, off);
    if (disc < 0) return false;
    const double hit = -b - std::sqrt(disc);
    if (hit < 0 || hit > maxDist) return false;
    t = hit;
    n = (m + d * hit) / r;
    return true;
}

bool rayBox(const D3& o, const D3& d, const ColliderShape& s, double maxDist, double& t, D3& n) {
    const glm::dquat rot = glm::normalize(glm::dquat(s.rotation));
    const glm::dquat inv = glm::inverse(rot);
    const D3 lo = inv * (o - D3(s.center));
    const D3 ld = inv * d;
    double tmin = -INFINITY, tmax = INFINITY;
    int axis = -1;
    double sign = 0;
    for (int i = 0; i < 3; ++i) {
        const double h = s.halfExtents[i];
        if (std::abs(ld[i]) < 1e-12) {
            if (lo[i] < -h || lo[i] > h) return false;
            continue;
        }
        double t1 = (-h - lo[i]) / ld[i], t2 = (h - lo[i]) / ld[i];
        double sg = -1;
        if (t1 > t2) std::swap(t1, t2), sg = 1;
        if (t1 > tmin) tmin = t1, axis = i, sign = sg;
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (axis < 0 || tmin < 0 || tmin > maxDist) return false; // inside, or behind
    D3 ln(0);
    ln[axis] = sign;
    t = tmin;
    n = rot * ln;
    return true;
}

bool rayCapsule(const D3& o, const D3& d, const ColliderShape& s, double maxDist, double& t, D3& n) {
    D3 axis(0);
    axis[s.axis] = 1;
    axis = glm::normalize(glm::dquat(s.rotation)) * axis;
    const double hh = s.halfHeight, r = s.radius;
    const D3 p0 = D3(s.center) - axis * hh, p1 = D3(s.center) + axis * hh;
    // Inside test: distance from the segment.
    {
        const double u = std::clamp(glm::dot(o - p0, axis), 0.0, 2 * hh);
        const D3 q = p0 + axis * u;
        if (glm::dot(o - q, o - q) <= r * r) return false;
    }
    bool found = false;
    double best = maxDist;
    D3 bestN(0);
    // The cylinder between the caps.
    const D3 m = o - p0;
    const D3 dp = d - axis * glm::dot(d, axis), mp = m - axis * glm::dot(m, axis);
    const double a = glm::dot(dp, dp);
    if (a > 1e-24) {
        const double b = glm::dot(mp, dp);
        const D3 off = mp - dp * (b / a); // from the axis to the line's closest point, across it
        const double disc = a * (r * r - glm::dot(off, off));
        if (disc >= 0) {
            const double hit = (-b - std::sqrt(disc)) / a;
            const double u = glm::dot(m + d * hit, axis);
            if (hit >= 0 && hit <= best && u >= 0 && u <= 2 * hh) {
                best = hit, found = true;
                bestN = (o + d * hit - (p0 + axis * u)) / r;
            }
        }
    }
    for (const D3& c : {p0, p1}) {
        double ht;
        D3 hn;
        if (raySphere(o, d, c, r, best, ht, hn) && ht <= best) best = ht, bestN = hn, found = true;
    }
    if (!found) return false;
    t = best;
    n = bestN;
    return true;
}

// One triangle at a time from the mesh's triangle tree, in double precision, in the mesh's
// own unscaled frame (where the tree hands them over). The ray is mapped there whole, origin
// and direction, so its parameter is still the distance along the world ray.
struct TriangleRay : btTriangleCallback {
    D3 o, d; // the ray in the mesh's frame (d not unit length)
    double best;
    D3 normal{0}; // in the mesh's frame, facing the ray
    bool found = false;

    void processTriangle(btVector3* tri, int, int) override {
        D3 v[3];
        for (int k = 0; k < 3; ++k) v[k] = D3(tri[k].x(), tri[k].y(), tri[k].z());
        const D3 n = glm::cross(v[1] - v[0], v[2] - v[0]);
        const double along = glm::dot(n, d);
        if (along == 0) return; // runs in its plane
        const double t = glm::dot(n, v[0] - o) / along;
        if (!(t > 0) || t >= best) return;
        const D3 p = o + d * t;
        const double area = glm::length(n);
        // On or inside every edge; a millionth of slack keeps shared edges watertight.
        for (int k = 0; k < 3; ++k) {
            const D3 e = v[(k + 1) % 3] - v[k];
            if (glm::dot(glm::cross(e, p - v[k]), n) < -1e-6 * glm::length(e) * area) return;
        }
        best = t;
        normal = along > 0 ? -n : n;
        found = true;
    }
};

} // namespace

bool rayMesh(const ColliderState& st, const D3& origin, const D3& dir, double maxDist, double& t, D3& normal) {
    const ColliderShape& s = st.shape;
    if (s.kind != ColliderShape::Kind::Mesh || !st.meshShape) return false;
    for (int i = 0; i < 3; ++i)
        if (!(std::abs(s.scale[i]) > 1e-12f)) return false; // flattened to nothing
    const glm::dquat rot = glm::normalize(glm::dquat(s.rotation));
    const glm::dquat inv = glm::inverse(rot);
    const D3 scale(s.scale);
    TriangleRay cb;
    cb.o = inv * (origin - D3(s.center)) / scale;
    cb.d = inv * dir / scale;
    cb.best = maxDist;
    st.meshShape->performRaycast(&cb, toBt(Vec3(cb.o)), toBt(Vec3(cb.o + cb.d * maxDist)));
    if (!cb.found) return false;
    t = cb.best;
    normal = glm::normalize(rot * (cb.normal / scale)); // normals take the inverse of the scale
    return true;
}

bool rayShape(const ColliderShape& s, const D3& o, const D3& d, double maxDist, double& t, D3& normal) {
    bool hit = false;
    switch (s.kind) {
    case ColliderShape::Kind::Box: hit = rayBox(o, d, s, maxDist, t, normal); break;
    case ColliderShape::Kind::Sphere: hit = raySphere(o, d, D3(s.center), s.radius, maxDist, t, normal); break;
    case ColliderShape::Kind::Capsule: hit = rayCapsule(o, d, s, maxDist, t, normal); break;
    default: break;
    }
    if (hit) normal = glm::normalize(normal);
    return hit;
}

bool rayShape(const ColliderShape& s, Vec3 origin, Vec3 dir, float maxDist, float& t, Vec3& normal) {
    double ht;
    D3 hn;
    if (!rayShape(s, D3(origin), glm::normalize(D3(dir)), maxDist, ht, hn)) return false;
    t = float(ht);
    normal = Vec3(hn);
    return true;
}

} // namespace platform

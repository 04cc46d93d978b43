#include "RayReferee.h"

#include <btBulletCollisionCommon.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace platform::test {

namespace {

// Entry points closer together than this along the ray are the same point (an edge or a
// corner, or two faces of a mesh meeting): each of their normals is accepted.
constexpr double kTie = 1e-4;
// A ray that passes this close to a surface (either side) grazes it: single-precision inputs
// cannot say whether it hits, so a cast may take the hit or leave it.
constexpr double kGraze = 1e-5;

struct Frame {
    glm::dmat3 basis{1}; // columns: the local axes in world space
    DVec3 origin{0};

    DVec3 toWorld(const DVec3& p) const { return basis * p + origin; }
    DVec3 dirToLocal(const DVec3& d) const { return glm::transpose(basis) * d; }
    DVec3 toLocal(const DVec3& p) const { return glm::transpose(basis) * (p - origin); }
    Frame operator*(const Frame& child) const { return {basis * child.basis, toWorld(child.origin)}; }
};

DVec3 dv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// Bullet keeps the rotation as a float matrix, which is a rotation only to about 1e-7: used
// as it is, its slight stretch would move a ray 60 m out by micrometres, which along a grazing
// ray is a millimetre. The nearest true rotation (the matrix's quaternion, normalised in double)
// turns the shape by no more than that 1e-7 of its own size instead.
Frame frameOf(const btTransform& t) {
    glm::dmat3 m;
    const btMatrix3x3& b = t.getBasis();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[c][r] = b[r][c]; // glm is column-major
    Frame f;
    f.basis = glm::mat3_cast(glm::normalize(glm::quat_cast(m)));
    f.origin = dv(t.getOrigin());
    return f;
}

// The first hit on one object so far.
struct Candidate {
    double t = std::numeric_limits<double>::infinity();
    std::vector<DVec3> normals;
    bool inside = false;

    void offer(double at, const DVec3& n) {
        if (at < t - kTie) {
            t = at;
            normals.assign(1, n);
        } else if (at <= t + kTie) {
            t = std::min(t, at);
            for (const DVec3& m : normals)
                if (glm::dot(m, n) > 1 - 1e-12) return;
            normals.push_back(n);
        }
    }
};

struct Ray {
    DVec3 o, d; // world, d unit length
    double maxT;
    double grow = 0; // surfaces moved out by this much (in, when negative)
};

// Solids are tested in their own frame: the frame is a rotation, so distances along the ray
// are the same there.
void box(DVec3 half, const Frame& f, const Ray& ray, Candidate& c) {
    const DVec3 o = f.toLocal(ray.o), d = f.dirToLocal(ray.d);
    if (std::abs(o.x) < half.x && std::abs(o.y) < half.y && std::abs(o.z) < half.z) {
        c.inside = true;
        return;
    }
    half += ray.grow;
    if (half.x <= 0 || half.y <= 0 || half.z <= 0) return;
    double enter = -std::numeric_limits<double>::infinity(), exit = std::numeric_limits<double>::infinity();
    double tIn[3];
    bool moves[3];
    for (int i = 0; i < 3; ++i) {
        moves[i] = d[i] != 0;
        if (!moves[i]) {
            if (std::abs(o[i]) > half[i]) return; // beside the slab and running along it
            continue;
        }
        const double a = (-half[i] - o[i]) / d[i], b = (half[i] - o[i]) / d[i];
        tIn[i] = std::min(a, b);
        enter = std::max(enter, tIn[i]);
        exit = std::min(exit, std::max(a, b));
    }
    if (enter > exit || enter < 0 || enter > ray.maxT) return;
    for (int i = 0; i < 3; ++i)
        if (moves[i] && tIn[i] >= enter - kTie) {
            DVec3 n(0);
            n[i] = d[i] > 0 ? -1 : 1;
            c.offer(enter, f.basis * n);
        }
}

// The entry into a sphere of radius r about the local point `centre`; the ray must start outside.
bool sphereEntry(const DVec3& o, const DVec3& d, const DVec3& centre, double r, double& t) {
    const DVec3 m = o - centre;
    const double b = glm::dot(m, d), cc = glm::dot(m, m) - r * r;
    const double disc = b * b - cc;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    return t >= 0;
}

void sphere(double r, const Frame& f, const Ray& ray, Candidate& c) {
    const DVec3 o = f.toLocal(ray.o), d = f.dirToLocal(ray.d);
    if (glm::dot(o, o) < r * r) {
        c.inside = true;
        return;
    }
    r += ray.grow;
    if (r <= 0) return;
    double t;
    if (!sphereEntry(o, d, DVec3(0), r, t) || t > ray.maxT) return;
    c.offer(t, f.basis * glm::normalize(o + d * t));
}

// All points within r of the segment from -halfHeight to +halfHeight along the local axis `up`.
void capsule(int up, double r, double halfHeight, const Frame& f, const Ray& ray, Candidate& c) {
    const DVec3 o = f.toLocal(ray.o), d = f.dirToLocal(ray.d);
    DVec3 axis(0);
    axis[up] = 1;
    const DVec3 nearestOnAxis = axis * std::clamp(o[up], -halfHeight, halfHeight);
    if (glm::distance(o, nearestOnAxis) < r) {
        c.inside = true;
        return;
    }
    r += ray.grow;
    if (r <= 0) return;
    double best = std::numeric_limits<double>::infinity();
    DVec3 bestN(0);
    // The side: the infinite cylinder, where its hit lies between the cap centres.
    DVec3 dp = d, op = o;
    dp[up] = 0, op[up] = 0;
    const double a = glm::dot(dp, dp);
    if (a > 0) {
        const double b = glm::dot(op, dp), cc = glm::dot(op, op) - r * r;
        const double disc = b * b - a * cc;
        if (disc >= 0) {
            const double t = (-b - std::sqrt(disc)) / a;
            const DVec3 p = o + d * t;
            if (t >= 0 && std::abs(p[up]) <= halfHeight) {
                best = t;
                DVec3 n = p;
                n[up] = 0;
                bestN = glm::normalize(n);
            }
        }
    }
    for (double s : {-1.0, 1.0}) {
        double t;
        if (sphereEntry(o, d, axis * (s * halfHeight), r, t) && t < best) {
            best = t;
            bestN = glm::normalize(o + d * t - axis * (s * halfHeight));
        }
    }
    if (best <= ray.maxT) c.offer(best, f.basis * bestN);
}

// The three versions of one object's surface a ray is tested against: the surface itself,
// moved out by the graze distance, and moved in by it.
struct Candidates {
    Candidate exact, grown, shrunk;
};

// A solid, tested three times (unless the ray starts inside it).
template <class Test>
void solid(const Ray& ray, Candidates& cs, Test test) {
    test(ray, cs.exact);
    if (cs.exact.inside) return;
    Ray out = ray, in = ray;
    out.grow = kGraze, in.grow = -kGraze;
    test(out, cs.grown);
    test(in, cs.shrunk);
}

// Both sides of a world-space triangle; grown and shrunk by moving its edges out and in, all
// three from one plane crossing.
void triangle(const DVec3& a, const DVec3& b, const DVec3& cpt, const Ray& ray, Candidates& cs) {
    const DVec3 n = glm::cross(b - a, cpt - a);
    const double len = glm::length(n);
    if (len == 0) return; // no area
    const DVec3 u = n / len;
    const double along = glm::dot(u, ray.d);
    if (along == 0) return; // runs in its plane
    const double t = glm::dot(u, a - ray.o) / along;
    if (!(t > 0) || t > ray.maxT) return;
    const DVec3 p = ray.o + ray.d * t;
    // Signed distance from the nearest edge's line, inside positive (edges themselves count).
    double inside = std::numeric_limits<double>::infinity();
    for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, cpt}, std::pair{cpt, a}})
        inside = std::min(inside, glm::dot(glm::cross(to - from, p - from), u) / glm::length(to - from));
    const DVec3 facing = along > 0 ? -u : u;
    if (inside >= -kGraze) cs.grown.offer(t, facing);
    if (inside >= 0) cs.exact.offer(t, facing);
    if (inside >= kGraze) cs.shrunk.offer(t, facing);
}

void mesh(const btStridingMeshInterface& mi, const DVec3& extraScale, const Frame& f, const Ray& ray, Candidates& c) {
    const DVec3 scale = dv(mi.getScaling()) * extraScale;
    for (int part = 0; part < mi.getNumSubParts(); ++part) {
        const unsigned char* vb;
        const unsigned char* ib;
        int numVerts, vStride, iStride, numFaces;
        PHY_ScalarType vType, iType;
        mi.getLockedReadOnlyVertexIndexBase(&vb, numVerts, vType, vStride, &ib, iStride, numFaces, iType, part);
        auto vertex = [&](unsigned idx) {
            const unsigned char* p = vb + size_t(idx) * size_t(vStride);
            DVec3 v;
            if (vType == PHY_DOUBLE) {
                const double* q = reinterpret_cast<const double*>(p);
                v = {q[0], q[1], q[2]};
            } else {
                const float* q = reinterpret_cast<const float*>(p);
                v = {q[0], q[1], q[2]};
            }
            return f.toWorld(v * scale);
        };
        for (int i = 0; i < numFaces; ++i) {
            const unsigned char* p = ib + size_t(i) * size_t(iStride);
            unsigned idx[3];
            for (int k = 0; k < 3; ++k) {
                switch (iType) {
                case PHY_SHORT: idx[k] = reinterpret_cast<const unsigned short*>(p)[k]; break;
                case PHY_UCHAR: idx[k] = p[k]; break;
                default: idx[k] = reinterpret_cast<const unsigned int*>(p)[k]; break;
                }
            }
            triangle(vertex(idx[0]), vertex(idx[1]), vertex(idx[2]), ray, c);
        }
        mi.unLockReadOnlyVertexBase(part);
    }
}

void shape(const btCollisionShape& s, const Frame& f, const Ray& ray, Candidates& c, std::string& unsupported) {
    switch (s.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        // The margin lies inside the half extents Bullet keeps; the box is the full size.
        const DVec3 half = dv(static_cast<const btBoxShape&>(s).getHalfExtentsWithMargin());
        solid(ray, c, [&](const Ray& r, Candidate& one) { box(half, f, r, one); });
        break;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
        const double radius = static_cast<const btSphereShape&>(s).getRadius();
        solid(ray, c, [&](const Ray& r, Candidate& one) { sphere(radius, f, r, one); });
        break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& cap = static_cast<const btCapsuleShape&>(s);
        solid(ray, c, [&](const Ray& r, Candidate& one) {
            capsule(cap.getUpAxis(), cap.getRadius(), cap.getHalfHeight(), f, r, one);
        });
        break;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
        const auto& comp = static_cast<const btCompoundShape&>(s);
        for (int i = 0; i < comp.getNumChildShapes(); ++i)
            shape(*comp.getChildShape(i), f * frameOf(comp.getChildTransform(i)), ray, c, unsupported);
        break;
    }
    case TRIANGLE_MESH_SHAPE_PROXYTYPE:
        mesh(*static_cast<const btTriangleMeshShape&>(s).getMeshInterface(), DVec3(1), f, ray, c);
        break;
    case SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE: {
        const auto& scaled = static_cast<const btScaledBvhTriangleMeshShape&>(s);
        const auto* child = const_cast<btScaledBvhTriangleMeshShape&>(scaled).getChildShape();
        mesh(*child->getMeshInterface(), dv(scaled.getLocalScaling()), f, ray, c);
        break;
    }
    case EMPTY_SHAPE_PROXYTYPE: break;
    default: unsupported = s.getName(); break;
    }
}

std::string fmt(const DVec3& v) {
    char b[96];
    std::snprintf(b, sizeof b, "(%.4f, %.4f, %.4f)", v.x, v.y, v.z);
    return b;
}

int indexOf(const btCollisionWorld& world, const btCollisionObject* o) {
    const auto& objs = world.getCollisionObjectArray();
    for (int i = 0; i < objs.size(); ++i)
        if (objs[i] == o) return i;
    return -1;
}

} // namespace

const RefereeHit* RefereeRay::nearest() const {
    for (const RefereeHit& h : hits)
        if (!h.graze) return &h;
    return nullptr;
}

const RefereeHit* RefereeRay::on(const btCollisionObject* o) const {
    for (const RefereeHit& h : hits)
        if (h.object == o) return &h;
    return nullptr;
}

bool RefereeRay::startsInside(const btCollisionObject* o) const {
    return std::find(inside.begin(), inside.end(), o) != inside.end();
}

RefereeRay refereeRay(const btCollisionWorld& world, DVec3 origin, DVec3 direction, double maxDistance,
                      const RefereeFilter& wanted) {
    RefereeRay out;
    out.origin = origin;
    out.direction = glm::normalize(direction);
    out.maxDistance = maxDistance;
    const Ray ray{origin, out.direction, maxDistance + 1e-3};
    const auto& objs = world.getCollisionObjectArray();
    for (int i = 0; i < objs.size(); ++i) {
        const btCollisionObject* o = objs[i];
        if (!o->getCollisionShape() || (wanted && !wanted(*o))) continue;
        const Frame f = frameOf(o->getWorldTransform());
        // The surface itself, and moved out and in by the graze distance: a ray that hits
        // the shrunk shape surely hits; one that only hits the grown one grazes.
        Candidates cs;
        std::string unsupported;
        shape(*o->getCollisionShape(), f, ray, cs, unsupported);
        if (!unsupported.empty()) out.unsupported.push_back("object " + std::to_string(i) + ": " + unsupported);
        if (cs.exact.inside) {
            out.inside.push_back(o);
            continue;
        }
        const Candidate &exact = cs.exact, &grown = cs.grown, &shrunk = cs.shrunk;
        if (grown.normals.empty()) continue;
        const bool sure = !shrunk.normals.empty();
        const Candidate& at = exact.normals.empty() ? grown : exact;
        RefereeHit h{o, at.t, origin + out.direction * at.t, at.normals, !sure};
        if (!sure && &at != &grown)
            for (const DVec3& n : grown.normals)
                if (std::none_of(h.normals.begin(), h.normals.end(), [&](const DVec3& m) { return glm::dot(m, n) > 1 - 1e-12; }))
                    h.normals.push_back(n);
        out.hits.push_back(std::move(h));
    }
    std::stable_sort(out.hits.begin(), out.hits.end(),
                     [](const RefereeHit& a, const RefereeHit& b) { return a.distance < b.distance; });
    return out;
}

bool sameHit(const CastHit& a, const CastHit& b, RayTolerance tol) {
    if (!a.object || !b.object) return a.object == b.object;
    return a.object == b.object && glm::distance(a.point, b.point) <= tol.point &&
           glm::dot(glm::normalize(a.normal), glm::normalize(b.normal)) >= tol.normalCos;
}

bool refereeAccepts(const RefereeRay& r, const CastHit& h, RayTolerance tol) {
    const RefereeHit* first = r.nearest();
    const double firstSure = first ? first->distance : std::numeric_limits<double>::infinity();
    if (!h.object) return firstSure >= r.maxDistance - tol.point;
    const RefereeHit* mine = r.on(h.object);
    if (!mine || mine->distance > firstSure + tol.point) return false;
    if (glm::distance(mine->point, h.point) > tol.point) return false;
    const double l = glm::length(h.normal);
    if (!(l > 0)) return false;
    for (const DVec3& n : mine->normals)
        if (glm::dot(n, h.normal / l) >= tol.normalCos) return true;
    return false;
}

const btCollisionObject* objectWithUserPointer(const btCollisionWorld& world, const void* user) {
    const auto& objs = world.getCollisionObjectArray();
    for (int i = 0; i < objs.size(); ++i)
        if (objs[i]->getUserPointer() == user) return objs[i];
    return nullptr;
}

std::string describeHit(const btCollisionWorld& world, const DVec3& origin, const CastHit& h) {
    if (!h.object) return "miss";
    return "object " + std::to_string(indexOf(world, h.object)) + " at " + fmt(h.point) + " distance " +
           std::to_string(glm::distance(origin, h.point)) + " normal " + fmt(h.normal);
}

std::string describeReferee(const btCollisionWorld& world, const RefereeRay& r) {
    const RefereeHit* first = r.nearest();
    std::string s = first ? describeHit(world, r.origin, {first->object, first->point, first->normals.front()}) : "miss";
    if (first && first->normals.size() > 1) s += " (on an edge: " + std::to_string(first->normals.size()) + " normals)";
    for (const RefereeHit& h : r.hits)
        if (h.graze) s += ", grazes object " + std::to_string(indexOf(world, h.object));
    if (!r.inside.empty()) s += ", starts inside " + std::to_string(r.inside.size()) + " object(s)";
    return s;
}

} // namespace platform::test

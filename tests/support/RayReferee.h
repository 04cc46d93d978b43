// The ray referee: an independent judge of ray casts on a Bullet world. For each collision
// object it works out, in double precision, where a ray first meets the object's surface,
// from nothing but the object's own shape data (box half extents with their margin, sphere
// and capsule radii and half heights, compound children, every triangle of a mesh with its
// scaling) and its world transform. It visits every object and every triangle, with no tree
// and no tolerance-driven iteration, and it shares no code with the engine's ray cast: so it
// is slow, and it can tell which of two disagreeing casts is the wrong one.
//
// It judges by the engine's rules: a ray that starts inside a solid (box, sphere, capsule)
// does not hit that solid; mesh triangles are hit from either side.
#pragma once
#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

class btCollisionObject;
class btCollisionWorld;

namespace platform::test {

using DVec3 = glm::dvec3;

struct RefereeHit {
    const btCollisionObject* object = nullptr;
    double distance = 0; // along the ray from its origin
    DVec3 point{0};
    // Unit surface normals facing the ray: one, or more where the ray meets an edge or corner
    // (within a hair), where each of the meeting faces' normals is as right as the other.
    std::vector<DVec3> normals;
    // The ray passes within a hundredth of a millimetre of the surface, in or out: whether it
    // hits is beyond single precision, so a cast may hit the object here or pass it by.
    bool graze = false;
};

struct RefereeRay {
    DVec3 origin{0}, direction{0}; // direction unit length
    double maxDistance = 0;
    std::vector<RefereeHit> hits;                  // the first hit on each object (or graze), nearest first
    std::vector<const btCollisionObject*> inside;  // solids the ray starts in (not hit)
    std::vector<std::string> unsupported;          // shapes it cannot judge ("object 12: CYLINDER")
    const RefereeHit* nearest() const; // the nearest sure hit (no graze)
    const RefereeHit* on(const btCollisionObject* o) const;
    bool startsInside(const btCollisionObject* o) const;
};

// Which objects take part (null: every object).
using RefereeFilter = std::function<bool(const btCollisionObject&)>;

// Every object's hit within maxDistance (plus a millimetre, so that a cast that ends exactly on
// a surface is judged fairly). `direction` need not be unit length.
RefereeRay refereeRay(const btCollisionWorld& world, DVec3 origin, DVec3 direction, double maxDistance,
                      const RefereeFilter& wanted = {});

// A cast's answer: no object for a miss.
struct CastHit {
    const btCollisionObject* object = nullptr;
    DVec3 point{0};
    DVec3 normal{0};
};

struct RayTolerance {
    double point = 1e-3;      // metres between the points
    double normalCos = 0.999; // least cosine between the normals
};

// Whether two casts found the same thing: both missed, or both hit the same object at points
// within the tolerance with normals within it.
bool sameHit(const CastHit& a, const CastHit& b, RayTolerance tol = {});

// Whether the referee accepts a cast's answer. A miss is right when nothing is surely hit
// within the ray's length (a hit at its very end may go either way). A hit is right when its
// object is hit or grazed no farther than the point tolerance beyond the first sure hit (a
// tie), at the referee's point on that object, with one of the referee's normals there.
bool refereeAccepts(const RefereeRay& r, const CastHit& h, RayTolerance tol = {});

// The collision object whose user pointer is `user` (the engine keeps its collider there), or null.
const btCollisionObject* objectWithUserPointer(const btCollisionWorld& world, const void* user);

// "object 12 at (1.000, 2.000, 3.000) distance 4.5678 normal (0.000, 1.000, 0.000)" or "miss",
// with the object's index in the world's object array.
std::string describeHit(const btCollisionWorld& world, const DVec3& origin, const CastHit& h);
std::string describeReferee(const btCollisionWorld& world, const RefereeRay& r);

} // namespace platform::test

/*
 * Owns a Detour mesh with one query object and answers nearest-point, height and path questions on
 * it. findPath() snaps both ends with nearestAnywhere(), which calls nearest() with growing boxes,
 * then turns a corridor of polygons into corners. The searches share query_, which holds Detour's
 * working nodes, so two threads must not run findPath() on one NavMesh at the same time.
 */
#include "platform/nav/NavMesh.h"

#include <algorithm>

namespace platform {

const char* toString(NavPathStatus s) {
    switch (s) {
    case NavPathStatus::Complete:
        return "complete";
    case NavPathStatus::Partial:
        return "partial";
    case NavPathStatus::Invalid:
        return "invalid";
    // Leaves the switch so that a value outside the enum also ends at "none".
    case NavPathStatus::None:
        break;
    }
    return "none";
}

float NavPath::length() const {
    float d = 0;
    // Starts at the second corner, so a path of none or one has length 0.
    for (size_t i = 1; i < corners.size(); ++i)
        d += glm::distance(corners[i - 1], corners[i]);
    return d;
}

// Takes over `mesh`: the destructor frees it, so the caller must not.
NavMesh::NavMesh(dtNavMesh* mesh, const NavBuildSettings& settings, Vec3 boundsMin, Vec3 boundsMax)
    : mesh_(mesh), query_(dtAllocNavMeshQuery()), settings_(settings), bmin_(boundsMin), bmax_(boundsMax) {
    // Enough nodes for a path across a 200 m level of small tiles.
    query_->init(mesh_, 8192);
    filter_.setIncludeFlags(kWalkFlag);
    filter_.setExcludeFlags(0);
}

NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

int NavMesh::tileCount() const {
    // The const pointer selects Detour's public getTile(); the non-const overload is private.
    const dtNavMesh* m = mesh_;
    int n = 0;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        // Detour sets aside every tile slot up front; one without a header holds no tile.
        if (t && t->header) ++n;
    }
    return n;
}

int NavMesh::polygonCount() const {
    const dtNavMesh* m = mesh_;
    int n = 0;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        if (t && t->header) n += t->header->polyCount;
    }
    return n;
}

// Half sizes, not full ones: a radius of 0.6 gives 1.2 each way in x and z, while 0.3 gives the
// minimum of 1.
Vec3 NavMesh::agentExtents() const {
    return {std::max(1.0f, settings_.agentRadius * 2), std::max(2.0f, settings_.agentHeight),
            std::max(1.0f, settings_.agentRadius * 2)};
}

bool NavMesh::nearest(Vec3 p, Vec3 halfExtents, Vec3& out, dtPolyRef* ref) {
    dtPolyRef r = 0;
    float q[3];
    // Detour reports success with a zero reference when the box holds no polygon, so both are
    // tested. On false, `out` and `ref` are left untouched.
    if (dtStatusFailed(query_->findNearestPoly(&p.x, &halfExtents.x, &filter_, &r, q)) || !r) return false;
    out = {q[0], q[1], q[2]};
    if (ref) *ref = r;
    return true;
}

bool NavMesh::nearestAnywhere(Vec3 p, Vec3& out, dtPolyRef* ref) {
    if (empty()) return false;
    Vec3 ext = agentExtents();
    // The whole mesh box, seen from p, is the widest search that can still find something.
    Vec3 far = glm::max(glm::abs(p - bmin_), glm::abs(p - bmax_)) + Vec3(1);
    for (;;) {
        if (nearest(p, ext, out, ref)) return true;
        if (ext.x >= far.x && ext.y >= far.y && ext.z >= far.z) return false;
        // Grows fourfold, as 1.2, 4.8, 19.2. The cap makes the box land exactly on `far`, so the
        // test above ends the loop after one search at full size.
        ext = glm::min(ext * 4.0f, far);
    }
}

bool NavMesh::heightAt(Vec3 p, float& height) {
    // Narrow on purpose, so that another floor is not picked up: cells of 0.3 by 0.2 and a climb
    // of 0.9 search 0.6 sideways and 1.1 up and down.
    Vec3 ext{settings_.cellSize * 2, settings_.agentClimb + settings_.cellHeight, settings_.cellSize * 2};
    dtPolyRef r = 0;
    float q[3];
    if (dtStatusFailed(query_->findNearestPoly(&p.x, &ext.x, &filter_, &r, q)) || !r) return false;
    float h = q[1];
    // Fails when `p` lies beside the polygon rather than over it; the height of the nearest point
    // then stands.
    if (dtStatusFailed(query_->getPolyHeight(r, &p.x, &h))) h = q[1];
    height = h;
    return true;
}

NavPathStatus NavMesh::findPath(Vec3 from, Vec3 to, NavPath& out) {
    out.corners.clear();
    // Set first, so each early return below reports failure with no corners.
    out.status = NavPathStatus::Invalid;
    Vec3 start, goal;
    dtPolyRef startRef = 0, goalRef = 0;
    if (!nearestAnywhere(from, start, &startRef) || !nearestAnywhere(to, goal, &goalRef)) return out.status;
    constexpr int kMaxPolys = 512;
    dtPolyRef polys[kMaxPolys];
    int n = 0;
    dtStatus st = query_->findPath(startRef, goalRef, &start.x, &goal.x, &filter_, polys, &n, kMaxPolys);
    if (dtStatusFailed(st) || n == 0) return out.status;
    // The second test also catches a corridor cut off at kMaxPolys, which ends short of the goal
    // polygon.
    bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[n - 1] != goalRef;
    // Moves the goal onto the last polygon reached, so the corners end inside the corridor.
    if (partial) query_->closestPointOnPoly(polys[n - 1], &goal.x, &goal.x, nullptr);
    constexpr int kMaxCorners = 512;
    float pts[kMaxCorners * 3];
    int np = 0;
    if (dtStatusFailed(
            query_->findStraightPath(&start.x, &goal.x, polys, n, pts, nullptr, nullptr, &np, kMaxCorners)))
        return out.status;
    for (int i = 0; i < np; ++i)
        out.corners.push_back({pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]});
    out.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return out.status;
}

} // namespace platform

// NavMesh: a built navigation mesh (Detour tiles) with its query object, and the queries the
// game uses: nearest point on the mesh and paths between two points.
#pragma once
#include "platform/core/Math.h"
#include "platform/nav/NavBuildSettings.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// How far a path gets: all the way, to the reachable point nearest the goal, or nowhere.
enum class NavPathStatus { None, Complete, Partial, Invalid };
const char* toString(NavPathStatus s);

struct NavPath {
    NavPathStatus status = NavPathStatus::None;
    std::vector<Vec3> corners; // start, turning points, end
    float length() const;
};

class NavMesh {
public:
    // Polygon flag of walkable ground; the default filter walks only on it.
    static constexpr unsigned short kWalkFlag = 1;

    NavMesh(dtNavMesh* mesh, const NavBuildSettings& settings, Vec3 boundsMin, Vec3 boundsMax);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    dtNavMesh& detour() { return *mesh_; }
    dtNavMeshQuery& query() { return *query_; }
    const dtQueryFilter& filter() const { return filter_; }
    const NavBuildSettings& settings() const { return settings_; }
    Vec3 boundsMin() const { return bmin_; }
    Vec3 boundsMax() const { return bmax_; }
    int tileCount() const;
    int polygonCount() const;
    bool empty() const { return polygonCount() == 0; }

    // Nearest point on the mesh inside the box `p` ± `halfExtents`.
    bool nearest(Vec3 p, Vec3 halfExtents, Vec3& out, dtPolyRef* ref = nullptr);
    // Nearest point anywhere on the mesh: widens the search box until something is found.
    bool nearestAnywhere(Vec3 p, Vec3& out, dtPolyRef* ref = nullptr);
    // Straight path from the point nearest `from` to the point nearest `to` (off-mesh goals
    // go to the nearest point on the mesh). Partial when the goal cannot be reached.
    NavPathStatus findPath(Vec3 from, Vec3 to, NavPath& out);
    // Height of the mesh under `p` within the agent's climb; false when there is no mesh there.
    bool heightAt(Vec3 p, float& height);

    // The search box that snaps an agent standing near the mesh.
    Vec3 agentExtents() const;

private:
    dtNavMesh* mesh_;
    dtNavMeshQuery* query_;
    dtQueryFilter filter_;
    NavBuildSettings settings_;
    Vec3 bmin_, bmax_;
};

} // namespace platform

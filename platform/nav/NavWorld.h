// NavWorld: the navigation service. When a scene loads it gathers the scene's static geometry
// from its sources, builds the nav mesh (or takes it from the cache when the input is the same
// as before), and each frame, after the scripts' update, moves every NavAgent.
#pragma once
#include "platform/core/World.h"
#include "platform/nav/NavBuildSettings.h"
#include "platform/nav/NavGeometrySource.h"
#include "platform/nav/NavInput.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshStore.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class NavAgent;

struct NavBuildReport {
    bool ok = false;
    bool cacheHit = false;  // from memory or from the cache folder
    bool fromDisk = false;  // read from the cache folder
    bool shipped = false;   // made when the game was built, shipped with its content
    uint64_t key = 0; // hash of input and settings
    double milliseconds = 0;
    size_t triangles = 0;
    int tiles = 0;
    int polygons = 0;
    std::string error;
};

class NavWorld : public Service {
public:
    // Starts with one source: the world's NavSurface components. Add it with world.addService.
    explicit NavWorld(World& world);
    ~NavWorld() override;

    World& world() { return world_; }
    void addSource(std::unique_ptr<NavGeometrySource> source);

    // Used when the scene has no NavSettings component (scene-level values go here).
    NavBuildSettings defaultSettings;
    NavBuildSettings currentSettings() const;

    // Gathers the geometry and builds the nav mesh, or reuses a cached one for the same input.
    // False (and one log line) when the build fails; the previous mesh is then dropped.
    bool rebuild();
    void gather(NavInput& out);

    NavMesh* mesh() const { return mesh_.get(); }
    std::shared_ptr<NavMesh> sharedMesh() const { return mesh_; }
    // Changes whenever mesh() changes, so agents know to find their place again.
    uint64_t meshVersion() const { return meshVersion_; }
    const NavBuildReport& lastBuild() const { return last_; }
    int buildCount() const { return builds_; }
    int cacheHitCount() const { return hits_; }
    NavMeshCache& cache() { return cache_; }
    // Built meshes kept on disk as well (the engine sets the cache folder); null: memory only.
    void setStore(std::unique_ptr<NavMeshStore> store) { store_ = std::move(store); }
    const NavMeshStore* store() const { return store_.get(); }
    // Meshes made when the game was built, in the cache folder's format, read through the
    // content reader (on the phone they are packed with the content) and never written. A level
    // whose input and settings hash to one of them loads it instead of building; any other
    // level builds as before. Empty: none.
    void setShippedDir(std::string dir) { shippedDir_ = std::move(dir); }
    const std::string& shippedDir() const { return shippedDir_; }
    // Threads a build may use; 0: the cores this process may run on.
    int buildThreads = 0;

    // Nearest point of the mesh within `maxDistance` of `p`.
    bool samplePosition(Vec3 p, float maxDistance, Vec3& out) const;
    NavPathStatus calculatePath(Vec3 from, Vec3 to, NavPath& out) const;
    const std::vector<NavAgent*>& agents() const { return agents_; }

    void sceneLoaded() override;
    void afterUpdate() override;
    void componentAdded(Component& c) override;
    void componentRemoved(Component& c) override;

private:
    std::shared_ptr<NavMesh> loadShipped(uint64_t key, const NavBuildSettings& settings);

    World& world_;
    std::vector<std::unique_ptr<NavGeometrySource>> sources_;
    std::vector<NavAgent*> agents_;
    NavInput input_;
    std::shared_ptr<NavMesh> mesh_;
    uint64_t meshVersion_ = 0;
    NavMeshCache cache_;
    std::unique_ptr<NavMeshStore> store_;
    std::string shippedDir_;
    NavBuildReport last_;
    int builds_ = 0;
    int hits_ = 0;
};

} // namespace platform

/*
 * Keeps the nav mesh that matches the scene's geometry and settings, and steps the agents on it. A
 * rebuild gathers triangles from the sources, hashes them with the settings into a key, and looks
 * for that key in memory, then among the shipped meshes, then in the store, before building. Scene
 * loading triggers it; after each update the enabled agents are handed the mesh and its version,
 * whose change tells them that the mesh was replaced.
 */
#include "platform/nav/NavWorld.h"

#include "platform/core/ContentFiles.h"

#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavSettings.h"
#include "platform/nav/NavSurface.h"

#include <algorithm>
#include <chrono>

namespace platform {

NavWorld::NavWorld(World& world) : world_(world) {
    sources_.push_back(std::make_unique<ComponentGeometrySource<NavSurface>>());
    // Agents that exist before the service joins the world.
    for (Component* c : world_.components())
        if (c) componentAdded(*c);
}

NavWorld::~NavWorld() = default;

void NavWorld::addSource(std::unique_ptr<NavGeometrySource> source) {
    if (source) sources_.push_back(std::move(source));
}

NavBuildSettings NavWorld::currentSettings() const {
    for (Component* c : world_.components())
        if (auto* s = dynamic_cast<NavSettings*>(c); s && s->isActiveAndEnabled())
            return s->buildSettings(defaultSettings);
    return defaultSettings;
}

void NavWorld::gather(NavInput& out) {
    out.clear();
    for (auto& s : sources_)
        s->gather(world_, out);
}

bool NavWorld::rebuild() {
    const auto t0 = std::chrono::steady_clock::now();
    gather(input_);
    // Sanitised before hashing, so raw values that end up equal share one key and one mesh.
    const NavBuildSettings settings = currentSettings().sanitised();
    NavHasher h;
    h.add(input_.hash());
    h.add(settings.hash());
    const uint64_t key = h.value();

    NavBuildReport r;
    r.key = key;
    r.triangles = input_.triangleCount();
    std::shared_ptr<NavMesh> mesh = cache_.find(key);
    // A mesh found outside memory is also put in the cache, so a later rebuild with this key can
    // stop at the first lookup.
    if (!mesh && (mesh = loadShipped(key, settings))) {
        r.shipped = true;
        cache_.put(key, mesh);
    }
    if (!mesh && store_) {
        std::string why;
        mesh = store_->load(key, settings, &why);
        if (mesh) {
            r.fromDisk = true;
            cache_.put(key, mesh);
        } else if (!why.empty()) {
            world_.log().write("NavWorld: stored nav mesh not used (", why, "); building it again");
        }
    }
    if (mesh) {
        // Set for shipped and stored meshes too, so a hit means only that nothing was built.
        r.cacheHit = true;
        ++hits_;
    } else {
        mesh = NavMeshBuilder::build(input_, settings, &r.error, buildThreads);
        ++builds_;
        if (mesh) {
            cache_.put(key, mesh);
            std::string why;
            if (store_ && !store_->save(key, *mesh, &why) && !why.empty())
                world_.log().write("NavWorld: cannot keep the nav mesh: ", why);
        }
    }
    r.ok = mesh != nullptr;
    if (mesh) {
        r.tiles = mesh->tileCount();
        r.polygons = mesh->polygonCount();
    } else {
        world_.log().write("NavWorld: " + r.error);
    }
    r.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // The same cached mesh keeps its version, so agents aren't told of a change; a failed build
    // stores null here and bumps the version if a mesh was held.
    if (mesh != mesh_) {
        mesh_ = std::move(mesh);
        ++meshVersion_;
    }
    last_ = std::move(r);
    return last_.ok;
}

std::shared_ptr<NavMesh> NavWorld::loadShipped(uint64_t key, const NavBuildSettings& settings) {
    if (shippedDir_.empty()) return nullptr;
    const std::string path = shippedDir_ + "/" + NavMeshStore::fileName(key);
    std::string bytes;
    if (!readContentFile(path, bytes)) return nullptr; // not a shipped level, or changed since
    std::string why;
    auto mesh = NavMeshStore::decode(key, bytes, settings, why);
    // Null sends rebuild on to the store, then to building.
    if (!mesh) world_.log().write("NavWorld: shipped nav mesh ", path, " not used (", why, ")");
    return mesh;
}

bool NavWorld::samplePosition(Vec3 p, float maxDistance, Vec3& out) const {
    if (!mesh_ || maxDistance < 0) return false;
    Vec3 q;
    if (!mesh_->nearest(p, Vec3(maxDistance), q)) return false;
    // The extent is per axis, so a point 0.9 off on both x and y fits a reach of 1 yet lies about
    // 1.27 away.
    if (glm::distance(p, q) > maxDistance) return false;
    out = q;
    return true;
}

NavPathStatus NavWorld::calculatePath(Vec3 from, Vec3 to, NavPath& out) const {
    if (!mesh_) {
        // Drop corners from an earlier call so that no stale path is left in the result.
        out.corners.clear();
        out.status = NavPathStatus::Invalid;
        return out.status;
    }
    return mesh_->findPath(from, to, out);
}

void NavWorld::sceneLoaded() {
    rebuild();
}

void NavWorld::afterUpdate() {
    NavMesh* m = mesh_.get();
    const float dt = world_.deltaTime();
    // Indexed, with the size read each turn, because a step that adds an agent may reallocate the
    // list.
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavAgent* a = agents_[i];
        if (!a->isActiveAndEnabled()) continue;
        world_.guarded(a, "step", [&] { a->step(m, meshVersion_, dt); });
    }
}

void NavWorld::componentAdded(Component& c) {
    // An agent already listed is skipped, so it isn't stepped twice a frame if it is reported
    // again.
    if (auto* a = dynamic_cast<NavAgent*>(&c))
        if (std::find(agents_.begin(), agents_.end(), a) == agents_.end()) agents_.push_back(a);
}

void NavWorld::componentRemoved(Component& c) {
    if (auto* a = dynamic_cast<NavAgent*>(&c)) std::erase(agents_, a);
}

} // namespace platform

/*
 * Turns an object's mesh into world-space triangles for the nav mesh input. The mesh is loaded on
 * first use and kept until its path changes. The caller's lists are appended to, so several
 * surfaces can share them.
 */
#include "platform/nav/NavSurface.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace platform {

void NavSurface::describe(ScriptType<NavSurface>& t) {
    t.field("mesh", &NavSurface::mesh).field("walkable", &NavSurface::walkable);
}

const MeshData* NavSurface::meshData() const {
    if (mesh.path != loaded_) {
        // Remembered before loading, so a file that fails is logged once and not tried again until
        // the path changes.
        loaded_ = mesh.path;
        data_.reset();
        failed_ = false;
        if (mesh.empty()) return nullptr;
        data_ = MeshData::primitive(mesh.path);
        if (!data_) {
            try {
                data_ = std::make_shared<MeshData>(MeshData::loadObj(mesh.path));
            } catch (const std::exception& e) {
                failed_ = true;
                world().log().write("NavSurface on \"" + object().name() + "\": " + e.what());
            }
        }
    }
    return data_.get();
}

void NavSurface::appendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    const MeshData* m = meshData();
    if (!m) return;
    const Mat4& w = transform().localToWorld();
    // Indices are shifted past the vertices already there: with 8 present, this mesh's index 2
    // becomes 10.
    const int base = static_cast<int>(vertices.size());
    for (Vec3 p : m->positions)
        vertices.push_back(Vec3(w * Vec4(p, 1)));
    // A mirroring scale turns the faces inside out; swap two corners to keep them facing out.
    const bool mirrored = glm::determinant(glm::mat3(w)) < 0;
    // Leftover indices that don't make a full triangle are dropped.
    for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
        int a = base + static_cast<int>(m->indices[i]);
        int b = base + static_cast<int>(m->indices[i + 1]);
        int c = base + static_cast<int>(m->indices[i + 2]);
        if (mirrored) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
}

} // namespace platform

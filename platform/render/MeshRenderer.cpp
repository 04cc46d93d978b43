/*
 * Ties a mesh name to its triangles and world box, looking the mesh up on first use and keeping
 * the result until setMesh clears it.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"

namespace platform {

void MeshRenderer::describe(ScriptType<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh)
        .field("material", &MeshRenderer::material)
        .field("castShadows", &MeshRenderer::castShadows);
}

void MeshRenderer::setMesh(MeshRef m) {
    mesh = std::move(m);
    // The cache is cleared before the renderer is told, so a meshData call made from there looks
    // up the new name.
    tried_ = false;
    data_.reset();
    if (auto* r = world().findService<Renderer>()) r->meshChanged(*this);
}

const MeshData* MeshRenderer::meshData() const {
    if (!tried_) {
        // Set before the lookup, so a mesh that was not found is not searched for again on every
        // call.
        tried_ = true;
        data_.reset();
        if (!mesh.path.empty()) {
            if (auto* r = world().findService<Renderer>()) {
                data_ = r->mesh(mesh.path);
            } else {
                data_ = MeshData::primitive(mesh.path);
            }
        }
    }
    return data_.get();
}

Bounds MeshRenderer::worldBounds() const {
    const Mat4& m = transform().localToWorld();
    if (const MeshData* d = meshData()) return Bounds::transformed(m, d->boundsMin, d->boundsMax);
    // Without a mesh the box shrinks to a point at the object's position, the translation column
    // of the matrix.
    Vec3 p = Vec3(m[3]);
    return {p, p};
}

} // namespace platform

/*
 * Supplies a triangle mesh as a collision shape, from a designer's ref or from data given in code.
 * The setters only note the source and report the change; meshData does the loading when the shape
 * or its triangles are first asked for.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

void MeshCollider::describe(ScriptType<MeshCollider>& t) { t.field("mesh", &MeshCollider::mesh_); }

void MeshCollider::setMesh(const MeshRef& ref) {
    mesh_ = ref;
    fromCode_ = false;
    shapeChanged();
}

void MeshCollider::setMesh(std::shared_ptr<const MeshData> data) {
    data_ = std::move(data);
    fromCode_ = true;
    shapeChanged();
}

const std::shared_ptr<const MeshData>& MeshCollider::meshData() const {
    if (fromCode_ || loaded_ == mesh_) return data_;
    // The designer's ref changed (or was just read from the scene): load it once.
    loaded_ = mesh_;
    // The ref is noted before the load, so one that fails leaves null here and is not tried or
    // logged at each call.
    data_.reset();
    if (mesh_.empty()) return data_;
    try {
        data_ = MeshData::primitive(mesh_.path);
        if (!data_) data_ = std::make_shared<const MeshData>(MeshData::loadObj(mesh_.path));
    } catch (const std::exception& e) {
        world().log().write("MeshCollider on \"" + object().name() + "\": " + e.what());
    }
    return data_;
}

ColliderShape MeshCollider::worldShape() const {
    const Transform& t = transform();
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    s.center = t.position();
    s.rotation = t.rotation();
    // The triangles stay unscaled; the scale travels beside them for the physics world to apply.
    s.scale = t.lossyScale();
    return s;
}

bool MeshCollider::localMesh(std::vector<Vec3>& v, std::vector<int>& idx) const {
    const auto& m = meshData();
    if (!m) return false;
    v = m->positions;
    idx.assign(m->indices.begin(), m->indices.end());
    return true;
}

} // namespace platform

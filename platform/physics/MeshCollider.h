// MeshCollider: triangles of a mesh (a primitive name or an OBJ file under content/, or mesh
// data given from code). Meant for static level geometry; a body on it is made kinematic.
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/MeshData.h"
#include "platform/physics/Collider.h"

#include <memory>

namespace platform {

class MeshCollider : public Collider {
public:
    const MeshRef& mesh() const { return mesh_; }
    void setMesh(const MeshRef& ref);
    void setMesh(std::shared_ptr<const MeshData> data);
    // The triangles in use (loaded on first need); null when the mesh is missing.
    const std::shared_ptr<const MeshData>& meshData() const;

    ColliderShape worldShape() const override;
    static void describe(ScriptType<MeshCollider>& t);

protected:
    bool localMesh(std::vector<Vec3>& v, std::vector<int>& i) const override;

private:
    MeshRef mesh_;
    mutable std::shared_ptr<const MeshData> data_;
    mutable MeshRef loaded_; // the ref `data_` came from
    mutable bool fromCode_ = false;
};

} // namespace platform

// NavSurface: marks its object's mesh as nav mesh input, walkable ground or an obstacle. For
// ground that has no collider, and for scenes built without physics.
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/MeshData.h"
#include "platform/core/Registry.h"

#include <memory>
#include <vector>

namespace platform {

class NavSurface : public Component {
public:
    MeshRef mesh{"box"}; // a primitive name or an OBJ file; the object's scale sizes it
    bool walkable = true;

    static void describe(ScriptType<NavSurface>& t);

    // The mesh's triangles placed by the object's transform, appended to the lists.
    void appendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const;

private:
    const MeshData* meshData() const;
    mutable std::shared_ptr<const MeshData> data_;
    mutable std::string loaded_; // path data_ was made from
    mutable bool failed_ = false;
};

} // namespace platform

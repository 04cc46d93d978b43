// MeshRenderer: draws a mesh (primitive name or OBJ file) with a material at its object's
// placement. `enabled` (the component flag) hides it. The mesh is looked up when first needed;
// to swap it later, use setMesh (the renderer keeps its box and is told).
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/MeshData.h"
#include "platform/core/Registry.h"
#include "platform/render/Material.h"
#include "platform/render/Renderable.h"

#include <memory>

namespace platform {

class MeshRenderer : public Renderable {
public:
    MeshRef mesh;
    Material material;
    bool castShadows = true; // opaque, lit meshes darken what lies behind them from the sun

    static void describe(ScriptType<MeshRenderer>& t);

    void setMesh(MeshRef m);

    // The triangles drawn; null while the mesh is missing (logged once by the renderer).
    const MeshData* meshData() const;
    Bounds worldBounds() const override;

private:
    mutable std::shared_ptr<const MeshData> data_;
    mutable bool tried_ = false;
};

} // namespace platform

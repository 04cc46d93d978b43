// Billboard: a textured quad that always faces the camera (glows, decals seen from afar,
// flares). Drawn with the transparent pass.
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Registry.h"
#include "platform/render/Renderable.h"

namespace platform {

class Billboard : public Renderable {
public:
    TextureRef texture;       // white when empty
    Color color{1, 1, 1, 1};  // tint; alpha fades it
    Vec2 size{1, 1};          // world units, times the object's scale
    bool additive = false;    // adds light (flashes) instead of covering

    static void describe(ScriptType<Billboard>& t) {
        t.field("texture", &Billboard::texture)
            .field("color", &Billboard::color)
            .field("size", &Billboard::size)
            .field("additive", &Billboard::additive);
    }

    // World size of the quad.
    Vec2 worldSize() const;
    Bounds worldBounds() const override;
    // The box of a quad of `size` placed by `localToWorld` (the object's world matrix): what
    // worldBounds gives, from the matrix alone.
    static Bounds boundsAt(const Mat4& localToWorld, Vec2 size);
};

} // namespace platform

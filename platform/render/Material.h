// Material: how a surface looks. A value type held by renderers; read from scene files as an
// object { "color", "texture", "textureOffset", "textureScale", "transparent", "unlit", "emission", "specular" }.
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"

namespace platform {

struct Material {
    Color color{1, 1, 1, 1};     // tint; its alpha fades transparent materials
    TextureRef texture;           // main texture; white when empty
    Vec2 textureOffset{0, 0};     // added to the uvs (scrolling textures animate this)
    Vec2 textureScale{1, 1};      // tiling of the main texture
    bool transparent = false;     // blended, drawn back to front after the opaque pass
    bool unlit = false;           // colour as is: no lights, no ambient
    Color emission{0, 0, 0, 1};   // added after lighting (glows in the dark)
    float specular = 0;           // highlight of metal and glass; an opaque texture's alpha masks it

    friend bool operator==(const Material&, const Material&) = default;
    // Orders materials so that equal ones sit side by side (for batching).
    static bool less(const Material& a, const Material& b);
};

template <> struct FieldCodec<Material> {
    static void read(const Json& j, Material& m, LoadContext& c);
    static Json write(const Material& m);
};

} // namespace platform

// RenderSettings: a scene's light, fog and sky (the "settings" block of a scene file). A
// service of its own so the scene loader can fill it without knowing the renderer.
#pragma once
#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"

#include <string>

namespace platform {

struct FogSettings {
    bool enabled = false;
    Color color{0.7f, 0.75f, 0.8f, 1};
    float start = 40;  // metres from the camera where fog begins
    float end = 160;   // where it hides everything
};

struct SkySettings {
    bool enabled = true; // off: cameras clear to their background colour
    Color top{0.32f, 0.5f, 0.78f, 1};
    Color horizon{0.78f, 0.84f, 0.9f, 1};
};

// Shadows of the scene's first light. A level turns them off here; the renderer's quality
// switch can turn them off everywhere.
struct ShadowSettings {
    bool enabled = true;
    float strength = 0.85f; // share of the direct light a shadow takes away
    float distance = 45;    // metres from the camera that get shadows; they fade out before it
};

class RenderSettings : public Service {
public:
    // Hemisphere ambient: `ambientLight` comes from the sky above, `ambientGround` from below.
    // A scene that names only the first gets a ground colour made from it.
    Color ambientLight{0.35f, 0.35f, 0.4f, 1};
    Color ambientGround = groundFrom(ambientLight);
    FogSettings fog;
    SkySettings sky;
    ShadowSettings shadows;

    // Ground light for a sky light: darker and warmer, as off earth and dust.
    static Color groundFrom(Color sky) { return {sky.r * 0.62f, sky.g * 0.56f, sky.b * 0.48f, 1}; }

    // Back to the defaults (a scene without settings gets these).
    void reset() { *this = RenderSettings(); }
    // Reads "ambientLight", "ambientGround", "fog" {color, start, end, enabled}, "sky" {top,
    // horizon, enabled} and "shadows" {enabled, strength, distance}
    // from a scene's settings object; other keys belong to other subsystems and are left alone.
    // Throws LoadError naming `where` (file and JSON pointer of the settings object).
    void read(const Json& settings, const std::string& where);

    RenderSettings() = default;
    RenderSettings& operator=(const RenderSettings&) = default;
};

} // namespace platform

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

class RenderSettings : public Service {
public:
    Color ambientLight{0.35f, 0.35f, 0.4f, 1};
    FogSettings fog;
    SkySettings sky;

    // Back to the defaults (a scene without settings gets these).
    void reset() { *this = RenderSettings(); }
    // Reads "ambientLight", "fog" {color, start, end, enabled} and "sky" {top, horizon, enabled}
    // from a scene's settings object; other keys belong to other subsystems and are left alone.
    // Throws LoadError naming `where` (file and JSON pointer of the settings object).
    void read(const Json& settings, const std::string& where);

    RenderSettings() = default;
    RenderSettings& operator=(const RenderSettings&) = default;
};

} // namespace platform

// Light: a directional light shining along its object's forward (+z) axis.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace platform {

class Light : public Component {
public:
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1.0f;

    static void describe(ScriptType<Light>& t) {
        t.field("color", &Light::color).field("intensity", &Light::intensity);
    }
};

} // namespace platform

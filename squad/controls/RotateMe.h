// RotateMe: a cover prop's spinner. Places a copy of the cover marker when it starts and turns
// its own object about its local z axis.
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class RotateMe : public Script {
public:
    // Frame time x 5 x 25 degrees: 125 degrees a second.
    static constexpr float kDegreesPerSecond = 5.0f * 25.0f;

    TemplateRef takeCover;
    Ref<SceneObject> instantiatePoint;

    static void describe(ScriptType<RotateMe>& t);

    void start() override;
    void update() override;
};

} // namespace game

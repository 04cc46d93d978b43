// AutoAim (squad levels): an aim marker follows the point of the world under the player's
// pointer, and this object turns to face it.
#pragma once
#include "platform/core/Script.h"
#include "platform/physics/PhysicsWorld.h"

namespace game {

using namespace platform;

class AutoAim : public Script {
public:
    Ref<SceneObject> moveThis;
    Ref<SceneObject> tar;

    static void describe(ScriptType<AutoAim>& t);

    void update() override;

private:
    RaycastHit hit;
};

} // namespace game

// Enemy: a runner that wanders to random points of the town, running all the way.
#pragma once
#include "platform/core/Script.h"

#include <cstdint>

namespace game {

using namespace platform;

class Enemy : public Script {
public:
    Ref<SceneObject> Myself; // the object whose clips play "Run"
    float Speed = 3;

    static void describe(ScriptType<Enemy>& t);
    void start() override;
    void update() override;

    Vec3 target() const { return targetPosition; }

private:
    Vec3 targetPosition{0};
    int32_t timethink = 0;
};

} // namespace game

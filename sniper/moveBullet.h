// moveBullet: an enemy projectile, pushed on along the world's forward axis every frame and
// gone after its lifetime.
#pragma once
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class moveBullet : public Script {
public:
    float lifetime = 5; // seconds; a projectile that hits nothing does not fly for ever

    static void describe(ScriptType<moveBullet>& t);
    void start() override;
    void update() override;
};

} // namespace game

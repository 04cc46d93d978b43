// moveBullet: an enemy projectile, pushed on along the world's forward axis every frame and
// put back among the spare rounds after its lifetime (a round taken again flies afresh).
#pragma once
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class moveBullet : public Script {
public:
    float lifetime = 5; // seconds; a projectile that hits nothing does not fly for ever

    static void describe(ScriptType<moveBullet>& t);
    void onEnable() override;
    void update() override;

private:
    float age_ = 0;
};

} // namespace game

// Hit_Body: the hit receiver on a target's body colliders: the bullet's damage goes to the
// target's Status, with a death index of 0 or 1 drawn for each hit.
#pragma once
#include "platform/kits/HitReceiver.h"

namespace game {

using namespace platform;

class Hit_Body : public HitReceiver {
public:
    Hit_Body() { impactLifetime = 10; }
    static void describe(ScriptType<Hit_Body>&) {}
    void onHit(const RaycastHit& hit, RifleBullet& bullet) override;
};

} // namespace game

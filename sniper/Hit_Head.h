// Hit_Head: the hit receiver on a target's head: three times the bullet's damage goes to the
// target's Status, and the headshot counts for the mission and shows on `headLabl`.
#pragma once
#include "platform/gui/UiLabel.h"
#include "platform/kits/HitReceiver.h"

namespace game {

using namespace platform;

class Hit_Head : public HitReceiver {
public:
    Ref<UiLabel> headLabl;

    Hit_Head() { impactLifetime = 10; }
    static void describe(ScriptType<Hit_Head>& t);
    void onHit(const RaycastHit& hit, RifleBullet& bullet) override;
};

} // namespace game

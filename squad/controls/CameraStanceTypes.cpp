/*
 * Ties five squad scripts to their registered names; registerControlScripts calls it with its own
 * registry.
 */
#include "squad/controls/CameraStanceTypes.h"

#include "squad/controls/AutoAim.h"
#include "squad/controls/CameraPosition.h"
#include "squad/controls/PlayIdleJS.h"
#include "squad/controls/RotateMe.h"
#include "squad/controls/TakeCoverTex.h"

namespace game {

void registerCameraStanceScripts(platform::Registry& r) {
    r.add<CameraPosition>("CameraPosition");
    r.add<PlayIdleJS>("PlayIdleJS");
    // This is game::AutoAim; the sniper one is registered as "sniper::AutoAim", which keeps the
    // two names apart.
    r.add<AutoAim>("AutoAim");
    r.add<TakeCoverTex>("TakeCoverTex");
    r.add<RotateMe>("RotateMe");
}

} // namespace game

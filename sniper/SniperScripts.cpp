#include "sniper/SniperScripts.h"

#include "platform/kits/Gun.h"
#include "sniper/HudController.h"

namespace game {

namespace {
// The rifle holds its fire while the mission is paused, lost or won.
bool missionLetsFire() {
    return !HudController::pauseBool && !HudController::gameOverBool && !HudController::gameWinBool;
}
} // namespace

void registerSniperScripts(platform::Registry& r) {
    r.add<HudController>("HudController");
    platform::Gun::fireAllowed = &missionLetsFire;
}

} // namespace game

#include "sniper/SniperScripts.h"

#include "platform/kits/Gun.h"
#include "platform/kits/HitReceiver.h"
#include "sniper/AutoAim.h"
#include "sniper/Enemy.h"
#include "sniper/EnemyAIController.h"
#include "sniper/EnemyRunFire.h"
#include "sniper/EnemyRun_Script1.h"
#include "sniper/Hit_Body.h"
#include "sniper/Hit_Head.h"
#include "sniper/HowTo.h"
#include "sniper/HudPlayerLayout.h"
#include "sniper/HudController.h"
#include "sniper/MissionScripts.h"
#include "sniper/Status.h"
#include "sniper/healthBarController.h"
#include "sniper/moveBullet.h"

namespace game {

namespace {
// The rifle holds its fire while the mission is paused, lost or won.
bool missionLetsFire() {
    return !HudController::pauseBool && !HudController::gameOverBool && !HudController::gameWinBool;
}
} // namespace

void registerSniperScripts(platform::Registry& r) {
    r.add<HudController>("HudController");
    r.add<Status>("Status");
    r.add<Hit_Body, platform::HitReceiver>("Hit_Body");
    r.add<Hit_Head, platform::HitReceiver>("Hit_Head");
    r.add<HowTo>("HowTo");
    r.add<EnemyRun_Script1>("EnemyRun_Script1");
    r.add<EnemyRunFire>("EnemyRunFire");
    r.add<moveBullet>("moveBullet");
    r.add<EnemyAIController>("EnemyAIController");
    r.add<Enemy>("Enemy");
    // The squad levels have their own AutoAim; this one keeps its namespace in the scene data.
    r.add<sniper::AutoAim>("sniper::AutoAim");
    r.add<healthBarController>("healthBarController");
    r.add<HudPlayerLayout>("HudPlayerLayout");
    platform::Gun::fireAllowed = &missionLetsFire;
    registerMissionScripts(r);
}

} // namespace game

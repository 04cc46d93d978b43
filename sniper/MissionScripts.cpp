/*
 * Binds five script classes to the name strings they are registered under; registerSniperScripts
 * calls this last, passing on its own registry after adding the other sniper scripts.
 */
#include "sniper/MissionScripts.h"

#include "sniper/MainHudSound.h"
#include "sniper/MainMenuController.h"
#include "sniper/NguiMainContorller.h"
#include "sniper/removeUserProgress.h"
#include "sniper/toggleButtonNew.h"

namespace game {

void registerMissionScripts(platform::Registry& r) {
    r.add<NguiMainContorller>("NguiMainContorller");
    r.add<MainMenuController>("MainMenuController");
    r.add<toggleButtonNew>("toggleButtonNew");
    r.add<removeUserProgress>("removeUserProgress");
    r.add<MainHudSound>("MainHudSound");
}

} // namespace game

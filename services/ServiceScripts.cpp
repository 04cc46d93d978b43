/*
 * Registers the five service scripts under names equal to their class names; a new script of this
 * group needs its line here.
 */
#include "services/ServiceScripts.h"

#include "services/HelloLB.h"
#include "services/Share.h"
#include "services/fankui.h"
#include "services/leatbotcall.h"
#include "services/myAdController.h"

namespace game {

void registerServiceScripts(platform::Registry& r) {
    r.add<myAdController>("myAdController");
    r.add<Share>("Share");
    r.add<fankui>("fankui");
    r.add<HelloLB>("HelloLB");
    r.add<leatbotcall>("leatbotcall");
}

} // namespace game

#include "services/ServiceScripts.h"

#include "services/Share.h"
#include "services/fankui.h"
#include "services/myAdController.h"

namespace game {

void registerServiceScripts(platform::Registry& r) {
    r.add<myAdController>("myAdController");
    r.add<Share>("Share");
    r.add<fankui>("fankui");
}

} // namespace game

#include "platform/kits/KitTypes.h"

#include "platform/kits/ClickSound.h"

#include "platform/kits/PatrolWalk.h"
#include "platform/kits/SmoothFollow.h"

namespace platform {

void registerKitTypes(Registry& r) {
    r.add<SmoothFollow>("SmoothFollow");
    r.add<PatrolWalk>("PatrolWalk");
    r.add<ClickSound>("ClickSound");
}

} // namespace platform

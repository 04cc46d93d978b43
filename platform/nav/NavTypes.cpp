/*
 * Adds the three navigation components to the registry under the names given here as strings.
 */
#include "platform/nav/NavTypes.h"

#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSettings.h"
#include "platform/nav/NavSurface.h"

namespace platform {

void registerNavTypes(Registry& r) {
    r.add<NavAgent>("NavAgent");
    r.add<NavSurface>("NavSurface");
    r.add<NavSettings>("NavSettings");
}

} // namespace platform

#include "app/GameTypes.h"

#include "menus/MenuScripts.h"

namespace squad {

void registerGameTypes(platform::Registry& r) {
    // Each game folder registers its scripts here as it is added.
    game::registerMenuScripts(r);
}

} // namespace squad

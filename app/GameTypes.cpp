#include "app/GameTypes.h"

namespace squad {

void registerGameTypes(platform::Registry& r) {
    (void)r; // the game folders register here as they are added
}

} // namespace squad

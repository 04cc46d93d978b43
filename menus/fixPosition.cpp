/*
 * Overwrites y every frame and leaves x and z as found.
 */
#include "menus/fixPosition.h"

namespace game {

void fixPosition::update() {
    const Vec3 p = transform().position();
    transform().setPosition({p.x, 0.52f, p.z});
}

} // namespace game

/*
 * Sets the texture offset from the clock every frame.
 */
#include "menus/rotateMountain.h"

#include "platform/render/MeshRenderer.h"

namespace game {

void rotateMountain::describe(ScriptType<rotateMountain>& t) {
    t.field("scrollSpeed", &rotateMountain::scrollSpeed);
}

void rotateMountain::update() {
    auto* r = object().getComponent<MeshRenderer>();
    if (!r) throw MissingReference("MeshRenderer");
    // Computed afresh, not accumulated: speed 0.5 at 3 s gives 1.5.
    r->material.textureOffset = {time() * scrollSpeed, 0};
}

} // namespace game

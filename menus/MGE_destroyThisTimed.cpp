/*
 * Schedules the object's destruction once, at start, with destroyTime as the delay.
 */
#include "menus/MGE_destroyThisTimed.h"

namespace game {

void MGE_destroyThisTimed::describe(ScriptType<MGE_destroyThisTimed>& t) {
    t.field("destroyTime", &MGE_destroyThisTimed::destroyTime);
}

void MGE_destroyThisTimed::start() {
    destroy(object(), destroyTime);
}

} // namespace game

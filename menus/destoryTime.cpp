#include "menus/destoryTime.h"

namespace game {

void destoryTime::describe(ScriptType<destoryTime>& t) {
    t.field("destroyTime", &destoryTime::destroyTime);
}

void destoryTime::start() {
    destroy(object(), destroyTime);
}

// Each timed destruction stands; the earliest one takes the object.
void destoryTime::onCollisionEnter(const Contact&) {
    destroy(object(), 0.5f);
}

} // namespace game

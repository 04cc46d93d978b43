/*
 * Schedules its own method by the name given in describe(), one second after start; an object
 * without a UiEventListener is left as it is.
 */
#include "sniper/removeUserProgress.h"

#include "platform/gui/UiEventListener.h"

namespace game {

void removeUserProgress::describe(ScriptType<removeUserProgress>& t) {
    t.method("DestroyUserLider", &removeUserProgress::DestroyUserLider);
}

void removeUserProgress::start() {
    invoke("DestroyUserLider", 1);
}

void removeUserProgress::DestroyUserLider() {
    if (auto* l = object().getComponent<UiEventListener>()) l->removeFromObject();
}

} // namespace game

/*
 * Each update looks the tag up afresh, so a replaced target is followed at once; with no tagged
 * object the update throws.
 */
#include "sniper/AutoAim.h"

namespace game::sniper {

void AutoAim::describe(ScriptType<AutoAim>& t) { t.method("AutoAimTarget", &AutoAim::AutoAimTarget); }

void AutoAim::update() {
    SceneObject* target = findWithTag("EnemyTarget");
    if (!target) throw MissingReference("object tagged \"EnemyTarget\"");
    transform().lookAt(target->transform().position());
}

void AutoAim::AutoAimTarget() { log("done"); }

} // namespace game::sniper

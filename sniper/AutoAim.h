// AutoAim (sniper missions): turns its object toward the object tagged "EnemyTarget". Not the
// squad levels' AutoAim, which aims at the point under the pointer: this one lives in the
// sniper namespace and is registered as "sniper::AutoAim".
#pragma once
#include "platform/core/Script.h"

namespace game::sniper {

using namespace platform;

class AutoAim : public Script {
public:
    static void describe(ScriptType<AutoAim>& t);
    void update() override;
    void AutoAimTarget();
};

} // namespace game::sniper

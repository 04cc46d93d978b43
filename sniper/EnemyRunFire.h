// EnemyRunFire: turns a running enemy's shot decisions into projectiles.
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Script.h"
#include "sniper/EnemyRun_Script1.h"

#include <cstdint>

namespace game {

using namespace platform;

class EnemyRunFire : public Script {
public:
    Ref<EnemyRun_Script1> enemyScript;
    TemplateRef BulletPrefab;
    Ref<SceneObject> BulletSpawnPoint; // where shots leave; the enemy itself when empty
    int32_t launchForce = 50;

    static void describe(ScriptType<EnemyRunFire>& t);
    void update() override;
    void Fire();
};

} // namespace game

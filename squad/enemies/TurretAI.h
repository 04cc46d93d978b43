// TurretAI: a mounted gun that swings toward its soldier once that soldier is within range,
// flashes, sounds and takes 35 health per shot at most every 0.2 s. The gun's barrel lies
// along the turret object's local +y (the object is pitched 270 degrees).
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class TurretAI : public Script {
public:
    Ref<SceneObject> player;
    bool isTargetGreen = false;
    bool isTargetBrown = false;
    Ref<SceneObject> muzzleFlash;
    AudioClipRef fireClip;
    bool allowfireClip = true;
    float attackDist = 7.5f;

    static constexpr float kTurnRate = 2.0f;
    static constexpr float kPitch = 270.0f;
    static constexpr float kShotDamage = 35.0f;
    static constexpr float kGunshotVolume = 2.0f;
    static constexpr float kGunshotGate = 0.4f;

    static void describe(ScriptType<TurretAI>& t);

    void update() override;
    void BulletFire();
    void allowfireClipTrue();

    float nextFireTime() const { return nextFire; }

private:
    float fireRate = 0.2f;
    float nextFire = 0;
};

} // namespace game

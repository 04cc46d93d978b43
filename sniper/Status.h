// Status: a sniper target's health. Takes the hits its receivers pass on, plays the hit
// sound, ends the target's scripted run, counts the hits on a label, stands the target up
// and switches its animator to the injured or the death pose; a dead target may be removed
// five seconds later, or fall as a ragdoll when it has one.
#pragma once
#include "platform/anim/Animator.h"
#include "platform/core/Assets.h"
#include "platform/core/Script.h"
#include "platform/gui/UiLabel.h"

#include <cstdint>
#include <vector>

namespace game {

using namespace platform;

class Status : public Script {
public:
    std::vector<Ref<SceneObject>> deadbody; // only its length counts: which deaths are removed
    std::vector<AudioClipRef> hitsound;     // the first plays on every hit
    int32_t hp = 100;
    Ref<UiLabel> bodyLabl;
    int32_t bodyShot = 0;
    Ref<Animator> EnemyBody;
    // The push of the last hit (the bullet's flight times its force).
    Vec3 lastPush{0};

    static void describe(ScriptType<Status>& t);

    void ApplyDamage(int32_t damage, Vec3 velosity, int32_t deadIndex);
    void Dead(int32_t index);
    void Destroy_Delay();

    bool dead() const { return hp < 1; }

private:
    void setUpright();
};

} // namespace game

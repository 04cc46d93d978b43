// Healthbox: a pickup that sets its soldier's health to 850 when the soldier comes within 2.
#pragma once
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class Healthbox : public Script {
public:
    bool forGreenSoldier = false;
    bool forBrownSoldier = false;
    Ref<SceneObject> greenPlayer;
    Ref<SceneObject> brownPlayer;

    static void describe(ScriptType<Healthbox>& t);
    void update() override;
};

// HealthDownFire: a burning area; within 1.7 of `player`, Green loses 5 health every frame.
class HealthDownFire : public Script {
public:
    Ref<SceneObject> player;

    static void describe(ScriptType<HealthDownFire>& t);
    void update() override;
};

// HideMe: switches its object's renderer by visibility, near Brown's control object.
class HideMe : public Script {
public:
    Ref<SceneObject> TPC_Green;

    static void describe(ScriptType<HideMe>& t);
    void start() override;
    void update() override;
    void onBecameVisible() override;
    void onBecameInvisible() override;
};

} // namespace game

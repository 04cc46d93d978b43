// healthBarController: the player's health bar in a sniper mission, a little lower with each
// thing that strikes its collider.
#pragma once
#include "platform/core/Script.h"
#include "platform/gui/UiSlider.h"

namespace game {

using namespace platform;

class healthBarController : public Script {
public:
    Ref<UiSlider> PlayerHealth;

    static void describe(ScriptType<healthBarController>& t);
    void onCollisionEnter(const Contact& c) override;
};

} // namespace game

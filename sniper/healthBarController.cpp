/*
 * Each new collision takes 0.01 off the slider, whatever the contact was, and then requests a
 * vibration pulse.
 */
#include "sniper/healthBarController.h"

#include "platform/kits/Vibration.h"

namespace game {

void healthBarController::describe(ScriptType<healthBarController>& t) {
    t.field("PlayerHealth", &healthBarController::PlayerHealth);
}

void healthBarController::onCollisionEnter(const Contact&) {
    PlayerHealth->value -= 0.01f;
    Vibration::pulse(world(), this, "onCollisionEnter");
}

} // namespace game

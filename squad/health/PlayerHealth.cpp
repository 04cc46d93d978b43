/*
 * Resets a soldier's health at level start, then watches each frame for hits and for enemies that
 * threaten him. A threat to the soldier without a parent raises
 * GameControllerNew::blinkSwitchPlayer, which the HUD answers with a pulsing switch button.
 */
#include "squad/health/PlayerHealth.h"

#include "platform/anim/ClipPlayer.h"
#include "platform/kits/Vibration.h"
#include "squad/flow/GameControllerNew.h"

#include <glm/geometric.hpp>

namespace game {

template <class Self> void PlayerHealth<Self>::start() {
    // The list is taken once, so riflemen added later are not watched.
    closeEnemies.clear();
    for (SceneObject* o : world().findAllWithTag("RifleEnemy")) closeEnemies.emplace_back(o);
    Self::myHealth = 1000;
    lastHealth_ = Self::myHealth;
}

template <class Self> void PlayerHealth<Self>::update() {
    // The soldier under control (the model with a parent) buzzes the phone as he is hurt.
    if (Self::myHealth < lastHealth_ && object().parent()) Vibration::pulse(world(), this, "update");
    lastHealth_ = Self::myHealth;
    const Vec3 me = transform().position();
    for (auto& e : closeEnemies) {
        SceneObject* enemy = e.raw();
        if (!enemy) continue; // destroyed since the list was taken
        bool threat = glm::distance(me, enemy->transform().position()) < 10.0f;
        // An enemy at 10 or more still counts as a threat if his name is in kEnemyNames and his
        // firing clip is playing.
        if (!threat) {
            bool named = false;
            for (auto n : Self::kEnemyNames) named = named || enemy->name() == n;
            if (named) {
                auto* clips = enemy->getComponent<ClipPlayer>();
                threat = clips && clips->isPlaying("Fire_standing");
            }
        }
        if (threat) CheckToBlink();
    }
}

// Safe to call repeatedly: it just sets a flag, and does nothing for the soldier under control.
template <class Self> void PlayerHealth<Self>::CheckToBlink() {
    if (!object().parent()) GameControllerNew::blinkSwitchPlayer = true;
}

// The template's bodies live in this .cpp, so both versions are instantiated here for other files
// to link against.
template class PlayerHealth<PlayerHealthGreen>;
template class PlayerHealth<PlayerHealthBrown>;

void PlayerHealthGreen::describe(ScriptType<PlayerHealthGreen>& t) {
    t.classValue("myHealth", &PlayerHealthGreen::myHealth).method("CheckToBlink", &PlayerHealthGreen::CheckToBlink);
}

void PlayerHealthBrown::describe(ScriptType<PlayerHealthBrown>& t) {
    t.classValue("myHealth", &PlayerHealthBrown::myHealth).method("CheckToBlink", &PlayerHealthBrown::CheckToBlink);
}

} // namespace game

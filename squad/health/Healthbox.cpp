/*
 * Proximity scripts that work by polling distances each frame. Healthbox and HealthDownFire write
 * straight to the static health values that PlayerHealth and the HUD read, while HideMe touches
 * just its own renderer.
 */
#include "squad/health/Healthbox.h"

#include "platform/render/MeshRenderer.h"
#include "squad/health/PlayerHealth.h"

#include <glm/geometric.hpp>

namespace game {

void Healthbox::describe(ScriptType<Healthbox>& t) {
    t.field("forGreenSoldier", &Healthbox::forGreenSoldier)
        .field("forBrownSoldier", &Healthbox::forBrownSoldier)
        .field("greenPlayer", &Healthbox::greenPlayer)
        .field("brownPlayer", &Healthbox::brownPlayer);
}

void Healthbox::update() {
    float* health = nullptr;
    Vec3 who{0};
    // Green's flag is tested first and wins if both are set; a box with neither flag does nothing.
    if (forGreenSoldier) {
        who = greenPlayer->transform().position();
        health = &PlayerHealthGreen::myHealth;
    } else if (forBrownSoldier) {
        who = brownPlayer->transform().position();
        health = &PlayerHealthBrown::myHealth;
    } else {
        return;
    }
    if (glm::distance(who, transform().position()) < 2.0f) {
        *health = 850; // set, not added
        // The box goes with its first use, so the value is set once.
        destroy(object());
    }
}

void HealthDownFire::describe(ScriptType<HealthDownFire>& t) { t.field("player", &HealthDownFire::player); }

// At 5 a frame, a full 1000 is gone after 200 frames inside the radius.
void HealthDownFire::update() {
    // Always Green's value, whoever `player` is; per frame, no floor.
    if (glm::distance(player->transform().position(), transform().position()) < 1.7f) PlayerHealthGreen::myHealth -= 5;
}

void HideMe::describe(ScriptType<HideMe>& t) { t.field("TPC_Green", &HideMe::TPC_Green); }

// Replaces whatever value the field held. findAny is used because Brown's branch may be inactive
// at this point.
void HideMe::start() { TPC_Green = Ref<SceneObject>(world().findAny("Third Person Control (Brown)")); }

namespace {
MeshRenderer& rendererOf(SceneObject& o) {
    auto* r = o.getComponent<MeshRenderer>();
    if (!r) throw MissingReference("renderer");
    return *r;
}
} // namespace

void HideMe::onBecameVisible() { rendererOf(object()).setEnabled(true); }
void HideMe::onBecameInvisible() { rendererOf(object()).setEnabled(false); }

// Within 20 the renderer is set again each frame from isVisible(); farther away just the two
// visibility callbacks change it.
void HideMe::update() {
    if (glm::distance(TPC_Green->transform().position(), transform().position()) < 20.0f) {
        MeshRenderer& r = rendererOf(object());
        r.setEnabled(r.isVisible());
    }
}

} // namespace game

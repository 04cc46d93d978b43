/*
 * Stages the extraction scene by switching scene objects on and off. The whole swap happens in
 * start, which also sets the timer for activeMovement; update runs alongside and watches the gap
 * between Brown's extraction soldier and the helicopter. The Settings store may be absent, but the
 * PatrolWalk and SmoothFollow components must exist by the time they are looked up.
 */
#include "squad/flow/ExtractionTrigger.h"

#include "platform/kits/PatrolWalk.h"
#include "platform/kits/SmoothFollow.h"
#include "platform/settings/Settings.h"

#include <glm/geometric.hpp>

namespace game {

void ExtractionTrigger::describe(ScriptType<ExtractionTrigger>& t) {
    t.field("joystickBG", &ExtractionTrigger::joystickBG)
        .field("joystick", &ExtractionTrigger::joystick)
        .field("pausebtn", &ExtractionTrigger::pausebtn)
        .field("ExtractionSoldierBr", &ExtractionTrigger::ExtractionSoldierBr)
        .field("ExtractionSoldierGr", &ExtractionTrigger::ExtractionSoldierGr)
        .field("TPC_GR", &ExtractionTrigger::TPC_GR)
        .field("GR_Soldier", &ExtractionTrigger::GR_Soldier)
        .field("TPC_BR", &ExtractionTrigger::TPC_BR)
        .field("BR_Soldier", &ExtractionTrigger::BR_Soldier)
        .field("extractionCam", &ExtractionTrigger::extractionCam)
        .field("dyingEnemy", &ExtractionTrigger::dyingEnemy)
        .field("heli", &ExtractionTrigger::heli)
        .field("explosion1", &ExtractionTrigger::explosion1)
        .field("explosion2", &ExtractionTrigger::explosion2)
        .field("explosion3", &ExtractionTrigger::explosion3)
        .field("explosion4", &ExtractionTrigger::explosion4)
        .field("explosion5", &ExtractionTrigger::explosion5)
        .field("explosion6", &ExtractionTrigger::explosion6)
        .field("explosion7", &ExtractionTrigger::explosion7)
        .field("explosion8", &ExtractionTrigger::explosion8)
        .field("brokenWall", &ExtractionTrigger::brokenWall)
        .field("hideWall", &ExtractionTrigger::hideWall)
        .field("fullGUI", &ExtractionTrigger::fullGUI)
        .field("zoomTex", &ExtractionTrigger::zoomTex)
        .field("explosionSound", &ExtractionTrigger::explosionSound)
        .field("heliSound", &ExtractionTrigger::heliSound)
        .field("activateHeli", &ExtractionTrigger::activateHeli)
        .method("activeMovement", &ExtractionTrigger::activeMovement)
        .method("changesmoothfollowtarget", &ExtractionTrigger::changesmoothfollowtarget);
}

bool ExtractionTrigger::soundOn() const {
    // No store at all counts as a missing key: off.
    auto* s = world().findService<Settings>();
    // The comparison is exact and case-sensitive, so a stored "true" or "1" counts as off.
    return s && s->getString("SoundOn", "") == "True";
}

void ExtractionTrigger::start() {
    // Just these two sound objects depend on the setting; the explosions below are activated
    // either way.
    if (soundOn()) {
        explosionSound->setActive(true);
        heliSound->setActive(true);
    }
    activateHeli->setActive(true);
    // Hidden for the opening only: activeMovement shows it again three seconds later.
    fullGUI->setActive(false);
    zoomTex->setActive(false);
    extractionCam->setActive(true);

    // Pointers to the separate fields let one loop serve all eight. Another explosion field would
    // need an entry here as well as in describe.
    for (Ref<SceneObject>* e : {&explosion1, &explosion2, &explosion3, &explosion4, &explosion5, &explosion6,
                                &explosion7, &explosion8})
        (*e)->setActive(true);

    // Both halves of the wall swap stay in the same call, so the intact and the broken wall change
    // over together.
    hideWall->setActive(false);
    brokenWall->setActive(true);

    joystickBG->setActive(false);
    joystick->setActive(false);
    pausebtn->setActive(false);
    TPC_GR->setActive(false);
    GR_Soldier->setActive(false);
    TPC_BR->setActive(false);
    BR_Soldier->setActive(false);

    ExtractionSoldierBr->setActive(true);
    ExtractionSoldierGr->setActive(true);
    dyingEnemy->setActive(true);

    // The string is the name under which describe registers the method, so the two must be renamed
    // together.
    invoke("activeMovement", 3.0f);
}

void ExtractionTrigger::update() {
    const Vec3 soldier = ExtractionSoldierBr->transform().position();
    const Vec3 chopper = heli->transform().position();
    // The distance includes height: 3 along the ground and 4 up make 5, which is not yet closer
    // than kHeliReach. Nothing latches, so the target is set again on each frame he is near, and
    // moving away does not set it back.
    if (glm::distance(soldier, chopper) < kHeliReach) changesmoothfollowtarget();
}

void ExtractionTrigger::activeMovement() {
    // The lookup comes before any change, so if the component is missing the GUI stays hidden as
    // well.
    auto* walk = ExtractionSoldierBr->getComponent<PatrolWalk>();
    if (!walk) throw MissingReference("PatrolWalk on ExtractionSoldierBr");
    walk->setEnabled(true);
    fullGUI->setActive(true);
}

void ExtractionTrigger::changesmoothfollowtarget() {
    auto* follow = extractionCam->getComponent<SmoothFollow>();
    if (!follow) throw MissingReference("SmoothFollow on extractionCam");
    // This passes the address of the helicopter object itself, not of the Ref field that holds it.
    follow->setTarget(&heli.get());
}

} // namespace game

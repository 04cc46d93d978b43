/*
 * Turns the object by frame time at a rate its flags choose; with no flag set it stays still.
 */
#include "menus/slowlyRotateMe.h"

namespace game {

void slowlyRotateMe::describe(ScriptType<slowlyRotateMe>& t) {
    t.field("iAmHeliUpperFan", &slowlyRotateMe::iAmHeliUpperFan)
        .field("iAmPlayerCube", &slowlyRotateMe::iAmPlayerCube)
        .field("iAmHeliBackfan", &slowlyRotateMe::iAmHeliBackfan);
}

void slowlyRotateMe::update() {
    // This flag wins over the rotor flags: 20 a second against 1200.
    if (iAmPlayerCube) {
        transform().rotate(kUp, 5.0f * 4.0f * deltaTime());
    } else if (iAmHeliUpperFan || iAmHeliBackfan) {
        transform().rotate(kForward, 60.0f * 20.0f * deltaTime());
    }
}

} // namespace game

/*
 * Copies the named template once at start, failing at once if none is set, then turns by frame
 * time: a 0.02 second frame gives 2.5 degrees.
 */
#include "squad/controls/RotateMe.h"

namespace game {

void RotateMe::describe(ScriptType<RotateMe>& t) {
    t.field("takeCover", &RotateMe::takeCover).field("instantiatePoint", &RotateMe::instantiatePoint);
}

void RotateMe::start() {
    if (takeCover.empty()) throw MissingReference("takeCover");
    const Transform& at = instantiatePoint->transform();
    world().copyTemplate(takeCover.name, at.position(), at.rotation());
}

void RotateMe::update() {
    transform().rotate(kForward, deltaTime() * kDegreesPerSecond, false);
}

} // namespace game

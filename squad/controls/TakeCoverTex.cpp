/*
 * Each frame turns a point above the target into viewport coordinates and, while this object is
 * near the target, moves the hint image there. The pointer is a separate test between player and
 * drum, and is switched off again with distance.
 */
#include "squad/controls/TakeCoverTex.h"

#include "platform/render/Camera.h"

namespace game {

void TakeCoverTex::describe(ScriptType<TakeCoverTex>& t) {
    t.field("target", &TakeCoverTex::target)
        .field("popUp", &TakeCoverTex::popUp)
        .field("wantedPos", &TakeCoverTex::wantedPos)
        .field("turnPointerOn", &TakeCoverTex::turnPointerOn)
        .field("player", &TakeCoverTex::player)
        .field("oneDrum", &TakeCoverTex::oneDrum);
}

void TakeCoverTex::update() {
    const Vec3 point = target->transform().position();
    // Without a main camera the last position is kept.
    if (Camera* cam = Camera::main(world()))
        wantedPos = cam->worldToViewportPoint(point + Vec3(0, kHintLift, 0));

    // Once shown the hint stays, at the last place it was put, however far the player goes.
    if (glm::distance(point, transform().position()) < kHintRange) {
        ScreenImage& img = popUp.get();
        img.setEnabled(true);
        img.transform().setPosition(wantedPos);
    }

    // The pointer is optional; player and drum are read only when it is set.
    if (SceneObject* pointer = turnPointerOn.raw()) {
        const float d = glm::distance(player->transform().position(), oneDrum->transform().position());
        pointer->setActive(d < kPointerRange);
    }
}

} // namespace game

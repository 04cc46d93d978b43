#include "squad/controls/PlayIdleJS.h"

#include "platform/physics/CapsuleCollider.h"
#include "squad/controls/FireButton.h"

namespace game {

void PlayIdleJS::describe(ScriptType<PlayIdleJS>& t) {
    t.field("idleAnim", &PlayIdleJS::idleAnim).field("crouchAnim", &PlayIdleJS::crouchAnim);
}

void PlayIdleJS::update() {
    auto* clips = object().getComponent<ClipPlayer>();
    if (!clips) throw MissingReference("ClipPlayer of the model");
    auto* capsule = object().getComponent<CapsuleCollider>();
    if (!capsule) throw MissingReference("CapsuleCollider of the model");

    const bool crouching = clips->isPlaying(crouchAnim);
    const Vec3 c = capsule->center();
    // Only touch the shape when it changes: a reshaped collider is rebuilt in the physics world.
    const float h = crouching ? kCrouchHeight : kStandHeight;
    const float y = crouching ? kCrouchCentreY : kStandCentreY;
    if (capsule->height() != h) capsule->setHeight(h);
    if (c.y != y) capsule->setCenter({c.x, y, c.z});

    // The model of the soldier under control hangs under its control object; the other has no
    // parent. A soldier left crouching keeps crouching.
    if (object().parent()) return;
    const std::string& n = object().name();
    if ((n == "PlayerSolider" && !FireButton::crouchPressedGreen) ||
        (n == "BootCampSoldier" && !FireButton::crouchPressedBrown))
        clips->play(idleAnim);
}

} // namespace game

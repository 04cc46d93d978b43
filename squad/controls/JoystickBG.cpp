/*
 * Keeps the ring image centred on the joystick thumb and faded with the controls. Joystick raises
 * the class-wide adjust flag after a layout, fixedUpdate sees it, and AdjustBG places the ring
 * from the thumb's current rectangle and lowers the flag.
 */
#include "squad/controls/JoystickBG.h"

#include "platform/gui/ScreenImage.h"
#include "platform/settings/PlayerOptions.h"

namespace game {

void JoystickBG::describe(ScriptType<JoystickBG>& t) {
    t.field("defaultScreenHeight", &JoystickBG::defaultScreenHeight)
        .field("bgHeight", &JoystickBG::bgHeight)
        .classValue("adjust", &JoystickBG::adjust)
        .method("AdjustBG", &JoystickBG::AdjustBG);
}

void JoystickBG::start() {
    // Read before the first fade, because update computes each alpha from this stored value.
    if (auto* ring = object().getComponent<ScreenImage>()) restingAlpha_ = ring->color.a;
    AdjustBG();
}

void JoystickBG::fixedUpdate() {
    if (adjust) AdjustBG();
}

void JoystickBG::update() {
    // The ring fades with the player's control opacity.
    if (auto* ring = object().getComponent<ScreenImage>())
        ring->color.a = restingAlpha_ * controlAlpha(world());
}

void JoystickBG::AdjustBG() {
    // The ring must be a direct child of the object that carries the thumb image.
    SceneObject* parent = object().parent();
    if (!parent) throw MissingReference("parent of the joystick ring");
    auto* thumb = parent->getComponent<ScreenImage>();
    auto* ring = object().getComponent<ScreenImage>();
    if (!thumb) throw MissingReference("screen image of the joystick");
    if (!ring) throw MissingReference("screen image of the ring");
    const Rect P = thumb->pixelInset;
    const float sw = static_cast<float>(screenWidth()), sh = static_cast<float>(screenHeight());
    const float b = bgHeight * sh / defaultScreenHeight * PlayerOptions::of(world()).hudScale;
    ring->pixelInset.width = b;
    ring->pixelInset.height = b;
    // Half the size difference goes on each side: a ring of 300 round a thumb of 250 at x 25
    // starts at x 0.
    ring->pixelInset.x = P.x - (b - P.width) * 0.5f;
    ring->pixelInset.y = P.y - (b - P.width) * 0.5f;
    const Vec2 a = ring->anchor();
    ring->pixelInset.x -= a.x * sw;
    ring->pixelInset.y -= a.y * sh;
    ring->setAnchor({0, 0});
    // Lowered last, so a missing image that throws above leaves the request standing.
    adjust = false;
}

} // namespace game

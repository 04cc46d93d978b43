/*
 * Follows one finger at a time, either inside a fixed screen zone or on the image itself, which
 * then moves with the finger. Awake works out the resting rectangle and limits that update and the
 * reset rely on. The joystick list is shared by all pads: the first update to find it unfilled
 * collects it, and each newly taken finger is announced to every joystick in it.
 */
#include "squad/controls/TouchPad.h"

namespace game {

void TouchPad::describe(ScriptType<TouchPad>& t) {
    t.field("touchPad", &TouchPad::touchPad)
        .field("touchZone", &TouchPad::touchZone)
        .field("lastFingerId", &TouchPad::lastFingerId)
        .field("defaultRect", &TouchPad::defaultRect)
        .classValue("enumeratedJoysticks", &TouchPad::enumeratedJoysticks)
        .method("ResetJoystick", &TouchPad::ResetJoystick);
}

void TouchPad::awake() {
    gui = Ref<ScreenImage>(object().getComponent<ScreenImage>());
    ScreenImage& img = gui.get();
    const float sw = static_cast<float>(screenWidth()), sh = static_cast<float>(screenHeight());
    if (touchPad) {
        img.pixelInset.x = sw * 0.35f;
        img.pixelInset.y = sh * 0.05f;
        img.pixelInset.width = sw * 0.7f;
        img.pixelInset.height = sh;
    }
    // The anchor's share of the screen is folded into the rectangle before the transform goes to
    // the origin: an anchor x of 0.5 on a 1000 wide screen adds 500.
    defaultRect = img.pixelInset;
    const Vec2 a = img.anchor();
    defaultRect.x += a.x * sw;
    defaultRect.y += a.y * sh;
    transform().setPosition({0, 0, 0});
    if (touchPad) {
        if (!img.texture.empty()) touchZone = {sw * 0.25f, sh * 0.01f, sw * 0.5f, sh};
    } else {
        // The image's corner may move half its size either way. With x 40 and width 100 the limits
        // are -10 and 90, and a touch at the centre, 90, less the offset of 50 leaves it at 40.
        guiTouchOffset = {defaultRect.width * 0.5f, defaultRect.height * 0.5f};
        guiCenter = {defaultRect.x + guiTouchOffset.x, defaultRect.y + guiTouchOffset.y};
        guiBoundary.min = {defaultRect.x - guiTouchOffset.x, defaultRect.y - guiTouchOffset.y};
        guiBoundary.max = {defaultRect.x + guiTouchOffset.x, defaultRect.y + guiTouchOffset.y};
    }
}

// The list is static, so clearing the flag with it makes the next pad to update collect the
// joysticks again.
void TouchPad::onDestroy() {
    enumeratedJoysticks = false;
    joysticks.clear();
}

void TouchPad::ResetJoystick() {
    ScreenImage& img = gui.get();
    img.pixelInset = defaultRect;
    lastFingerId = -1;
    if (touchPad) img.color.a = 0.025f;
}

// Lets go only if this pad holds that very finger.
void TouchPad::LatchedFinger(int fingerId) {
    if (lastFingerId == fingerId) ResetJoystick();
}

void TouchPad::update() {
    ScreenImage& img = gui.get();
    if (!enumeratedJoysticks) {
        Joystick::collectActiveJoysticks(world(), joysticks);
        enumeratedJoysticks = true;
    }
    const auto& touches = input().touches();
    if (touches.empty()) {
        ResetJoystick();
        return;
    }
    for (const Touch& t : touches) {
        const Vec2 p = t.position - guiTouchOffset;
        const Rect& z = touchZone;
        const bool inZone = t.position.x >= z.x && t.position.x < z.x + z.width && t.position.y >= z.y &&
                            t.position.y < z.y + z.height;
        const bool qualifies = touchPad ? inZone : img.hitTest(t.position);
        // A qualifying finger other than the held one takes the pad over; the joysticks are told
        // once per takeover, not every frame.
        if (qualifies && (lastFingerId == -1 || lastFingerId != t.fingerId)) {
            if (touchPad) img.color.a = 0.15f;
            lastFingerId = t.fingerId;
            for (auto& j : joysticks)
                if (Joystick* js = j.raw()) js->LatchedFinger(t.fingerId);
        }
        // Only the id is compared here, so a held finger is still followed after it slides off the
        // zone or image.
        if (lastFingerId == t.fingerId) {
            if (!touchPad) {
                img.pixelInset.x = std::clamp(p.x, guiBoundary.min.x, guiBoundary.max.x);
                img.pixelInset.y = std::clamp(p.y, guiBoundary.min.y, guiBoundary.max.y);
            }
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) ResetJoystick();
        }
    }
}

} // namespace game

/*
 * Turns touch drags and the right controller stick into a yaw and a clamped pitch, and writes them
 * to the body and, if there is one, a separate head. Each update() first adopts any rotation set
 * from outside, then adds the input through turn(), and finally calls apply(). The stored yaw and
 * pitch exclude swayOffset, which apply() adds and takeRotation() takes off again. The rotations
 * last written are remembered, which is how a change made elsewhere is noticed.
 */
#include "platform/kits/FirstPersonLook.h"

#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/gui/UiLayer.h"
#include "platform/gui/UiWidget.h"
#include "platform/render/Camera.h"
#include "platform/settings/PlayerOptions.h"

namespace platform {

namespace {
// Degrees of turn per screen height of drag at sensitivity 1 and the open view.
constexpr float kDegreesPerScreen = 25.0f;
// A stick held right over: 90 degrees a second at the designer's sensitivity of 4.
constexpr float kPadDegreesPerSecond = 90.0f;
// The field of view at which fovScale() is 1; narrower views turn more slowly.
constexpr float kOpenFieldOfView = 60.0f;

// Maps angles from 0 to 360 onto -180 to 180, so that 350 becomes -10. Without it, a slight tilt
// past zero would hit the pitch clamp.
float signedAngle(float deg) { return deg > 180.0f ? deg - 360.0f : deg; }
} // namespace

void FirstPersonLook::describe(ScriptType<FirstPersonLook>& t) {
    t.field("sensitivityX", &FirstPersonLook::sensitivityX)
        .field("sensitivityY", &FirstPersonLook::sensitivityY)
        .field("minimumY", &FirstPersonLook::minimumY)
        .field("maximumY", &FirstPersonLook::maximumY)
        .field("head", &FirstPersonLook::head)
        .field("mouseLook", &FirstPersonLook::mouseLook)
        .field("scoped", &FirstPersonLook::scoped)
        .field("yaw", &FirstPersonLook::yaw)
        .field("pitch", &FirstPersonLook::pitch);
}

bool FirstPersonLook::overHudButton(World& w, Vec2 p) {
    Gui* gui = w.findService<Gui>();
    if (!gui) return false;
    // Touches count y from the bottom and widget rectangles from the top: on a screen 1080 high, y
    // = 100 becomes 980.
    const Vec2 topLeft{p.x, static_cast<float>(w.screen().height) - p.y};
    for (UiWidget* widget : gui->widgets().widgets())
        if (widget->takesTaps() && widget->isActiveAndEnabled() && widget->screenRect().contains(topLeft)) return true;
    return false;
}

void FirstPersonLook::start() { takeRotation(); }

void FirstPersonLook::takeRotation() {
    SceneObject* h = head.raw();
    if (h && h != &object()) {
        yaw = signedAngle(transform().eulerAngles().y);
        // The sign is flipped because pitch counts upwards as positive while the x angle does the
        // opposite; apply() flips it back.
        pitch = -signedAngle(h->transform().localEulerAngles().x);
    } else {
        const Vec3 e = transform().eulerAngles();
        yaw = signedAngle(e.y);
        pitch = -signedAngle(e.x);
    }
    // The rotation read back contains the sway, which apply() is about to add again. Left in, it
    // would pile up with each takeover.
    pitch = std::clamp(pitch - swayOffset.y, minimumY, maximumY);
    yaw -= swayOffset.x;
    apply();
}

float FirstPersonLook::fovScale() const {
    SceneObject* h = head.raw();
    const Camera* cam = (h ? h : &object())->getComponent<Camera>();
    // Slows the turn in proportion to the zoom: a field of view of 15 gives 0.25. Without a camera
    // the scale is 1.
    return cam ? cam->fieldOfView / kOpenFieldOfView : 1.0f;
}

void FirstPersonLook::turn(float yawDegrees, float pitchDegrees) {
    // Wraps into -180 to 180: 170 plus 20 gives 370 after the shift, 10 after repeat, and so -170.
    yaw = repeat(yaw + yawDegrees + 180.0f, 360.0f) - 180.0f;
    pitch = std::clamp(pitch + pitchDegrees, minimumY, maximumY);
}

void FirstPersonLook::apply() {
    // Clamped again, since sway on top of a pitch at its limit would pass that limit.
    const float p = std::clamp(pitch + swayOffset.y, minimumY, maximumY);
    const float y = yaw + swayOffset.x;
    SceneObject* h = head.raw();
    if (h && h != &object()) {
        transform().setEulerAngles({0, y, 0});
        h->transform().setLocalEulerAngles({-p, 0, 0});
        // Read back after the write, so turnedElsewhere() compares with what the transform really
        // holds and not with the angles put in.
        appliedHead_ = h->transform().rotation();
    } else {
        transform().setEulerAngles({-p, y, 0});
    }
    appliedBody_ = transform().rotation();
}

bool FirstPersonLook::turnedElsewhere() const {
    // q and -q are the same rotation, hence the absolute value. The threshold ignores differences
    // below about 0.16 degrees, so rounding does not count as a turn.
    auto differs = [](Quat a, Quat b) { return std::abs(glm::dot(a, b)) < 0.999999f; };
    SceneObject* h = head.raw();
    return differs(transform().rotation(), appliedBody_) ||
           (h && h != &object() && differs(h->transform().rotation(), appliedHead_));
}

void FirstPersonLook::update() {
    // Must come before the input is added, or apply() would overwrite a rotation set by other code
    // since the last frame.
    if (turnedElsewhere()) takeRotation();
    // The player's own sensitivity on top of the designer's (1 and 1 unless the player set them).
    const OptionValues& o = PlayerOptions::of(world());
    const float player = o.lookSensitivity * (scoped ? o.scopedSensitivity : 1.0f);
    // Dividing by the screen height makes a drag turn equally far at any resolution. On 1000
    // pixels, with all scales at 1, a pixel is 0.025 degrees before the designer's sensitivity.
    const float perPixel =
        kDegreesPerScreen / static_cast<float>(std::max(1, world().screen().height)) * fovScale() * player;
    for (const Touch& t : world().input().touches()) {
        auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Owned& o) { return o.finger == t.fingerId; });
        // A touch first seen after its Began phase is registered here too, judged by where it
        // started.
        if (t.phase == TouchPhase::Began || it == fingers_.end()) {
            // Whatever the finger went down on owns it for the whole touch.
            const bool looks = (mouseLook || !t.fromMouse) && !overHudButton(world(), t.startPosition);
            if (it == fingers_.end()) it = fingers_.insert(fingers_.end(), Owned{t.fingerId, looks});
            else it->looks = looks;
            // A finger that has just gone down has no movement to apply yet.
            if (t.phase == TouchPhase::Began) continue;
        }
        // The last movement of a lifted finger still counts; a canceled touch adds nothing.
        if (it->looks && (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Ended))
            turn(t.deltaPosition.x * perPixel * sensitivityX, t.deltaPosition.y * perPixel * sensitivityY);
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) fingers_.erase(it);
    }
    // A game controller's right stick turns at up to kPadDegreesPerSecond (times the same
    // field-of-view and player scaling as a drag).
    if (const Vec2 stick = world().input().padStick(true); stick != Vec2(0)) {
        // Multiplied by the frame time because a stick reports a position, not a distance moved.
        // Held right over at sensitivity 2 it turns 45 degrees a second, half the rate at 4.
        const float k = kPadDegreesPerSecond * world().deltaTime() * fovScale() * player;
        turn(stick.x * k * sensitivityX / 4.0f, stick.y * k * sensitivityY / 4.0f);
    }
    // Fingers the input no longer reports (a scene change, a lost device) are let go.
    std::erase_if(fingers_, [&](const Owned& o) { return world().input().touchById(o.finger) == nullptr; });
    // Applied even without input, because swayOffset may have changed since the last frame.
    apply();
}

} // namespace platform

/*
 * Runs the player's rifle frame by frame: input changes the scope, the breath and the rifle in
 * hand, and a shot copies the current Rifle's numbers into a RifleBullet and launches it. The zoom
 * state is kept here and pushed out to the camera, the zoom buttons and the player's
 * FirstPersonLook. Shots from the mouse, the pad and bound buttons go through Fire, with canFire
 * as the gate. The bullet reports back later through bulletLanded, since the strike comes after
 * its flight.
 */
#include "platform/kits/Gun.h"
#include "platform/kits/Vibration.h"

#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/gui/UiLabel.h"
#include "platform/kits/BulletCamera.h"
#include "platform/kits/FirstPersonLook.h"
#include "platform/kits/HitReceiver.h"
#include "platform/kits/Rifle.h"
#include "platform/kits/RifleBullet.h"
#include "platform/kits/ScopeMath.h"
#include "platform/render/Camera.h"

namespace platform {

void Gun::describe(ScriptType<Gun>& t) {
    t.field("camera", &Gun::camera)
        .field("bulletLbl", &Gun::bulletLbl)
        .field("ZoomInButton", &Gun::ZoomInButton)
        .field("ZoomOutButton", &Gun::ZoomOutButton)
        .field("ZoomOuter", &Gun::ZoomOuter)
        .field("rifles", &Gun::rifles)
        .field("bulletCamera", &Gun::bulletCamera)
        .field("normalFieldOfView", &Gun::normalFieldOfView)
        .field("zoomFieldOfView", &Gun::zoomFieldOfView)
        .field("wheelStep", &Gun::wheelStep)
        .field("breathTime", &Gun::breathTime)
        .field("breathRecovery", &Gun::breathRecovery)
        .field("startBullets", &Gun::startBullets)
        .field("zoomed", &Gun::zoomed)
        .field("zoomScale", &Gun::zoomScale)
        .field("currentRifle", &Gun::currentRifle)
        .field("breath", &Gun::breath)
        .field("holdingBreath", &Gun::holdingBreath)
        .field("shotsFired", &Gun::shotsFired)
        .field("lastImpact", &Gun::lastImpact)
        .field("lastImpactObject", &Gun::lastImpactObject)
        .field("lastFlightTime", &Gun::lastFlightTime)
        .classValue("totalBullets", &Gun::totalBullets)
        .method("ZoomIn", &Gun::ZoomIn)
        .method("ZoomOut", &Gun::ZoomOut)
        .method("Fire", &Gun::Fire)
        .method("SwitchRifle", &Gun::SwitchRifle);
}

namespace {
// Looked up afresh on each call, so no pointer is kept to a player that may go. Null when nothing
// has the tag or the tagged object has no look, so callers test it.
FirstPersonLook* playerLook(World& w) {
    SceneObject* p = w.findWithTag("Player");
    return p ? p->getComponent<FirstPersonLook>() : nullptr;
}
} // namespace

// The index is clamped for this lookup only: with two rifles, a currentRifle of 5 gives the
// second. Null for an empty list or an empty reference.
Rifle* Gun::rifle() const {
    if (rifles.empty()) return nullptr;
    const int i = std::clamp(currentRifle, 0, static_cast<int>(rifles.size()) - 1);
    return rifles[static_cast<size_t>(i)].raw();
}

Camera* Gun::gunCamera() const {
    if (Camera* c = camera.raw()) return c;
    return Camera::main(world());
}

void Gun::start() {
    // The count is static and outlives this gun, so a negative startBullets carries over what was
    // left before, while 0 starts with none.
    if (startBullets >= 0) totalBullets = startBullets;
    breath = breathTime;
    // Only the rifle in hand shows.
    for (size_t i = 0; i < rifles.size(); ++i)
        if (Rifle* r = rifles[i].raw()) r->object().setActive(static_cast<int>(i) == currentRifle);
    // One of the two runs even though `zoomed` does not change, so that the camera, the buttons
    // and the look agree with it from the start.
    if (zoomed) ZoomIn();
    else ZoomOut();
    writeLabel();
}

void Gun::writeLabel() {
    // The "0" is a fixed prefix, not padding: 7 shows as "07" and 12 as "012".
    if (UiLabel* l = bulletLbl.raw()) l->setText("0" + std::to_string(totalBullets));
}

void Gun::showZoomButtons() {
    if (SceneObject* b = ZoomInButton.raw()) b->setActive(!zoomed);
    if (SceneObject* b = ZoomOutButton.raw()) b->setActive(zoomed);
    if (SceneObject* o = ZoomOuter.raw()) o->setActive(zoomed);
}

void Gun::setFieldOfView() {
    if (Camera* c = gunCamera())
        c->fieldOfView = zoomed ? scopeFieldOfView(normalFieldOfView, zoomFieldOfView, zoomScale) : normalFieldOfView;
}

// The two state fields are set first because setFieldOfView and showZoomButtons read them.
void Gun::ZoomIn() {
    zoomed = true;
    zoomScale = 1;
    setFieldOfView();
    showZoomButtons();
    if (FirstPersonLook* look = playerLook(world())) {
        // Both zoom states use 4, since the look scales its turns by the field of view. This
        // replaces a sensitivity set on the look, and start already runs one of the zoom methods.
        look->sensitivityX = look->sensitivityY = 4;
        look->scoped = true;
    }
}

void Gun::ZoomOut() {
    zoomed = false;
    zoomScale = 0;
    setFieldOfView();
    showZoomButtons();
    if (FirstPersonLook* look = playerLook(world())) {
        look->sensitivityX = look->sensitivityY = 4;
        // Clears the sway at once, without waiting for the next update to write a zero.
        look->swayOffset = Vec2(0);
        look->scoped = false;
    }
}

// Switching cannot shorten a wait that is already running: with 1 s left it stays 1 s. A ready gun
// waits the shorter of fireInterval and 0.6 s, so 0.6 s at the default 1.2.
void Gun::SwitchRifle() {
    if (rifles.size() < 2) return;
    currentRifle = (currentRifle + 1) % static_cast<int>(rifles.size());
    for (size_t i = 0; i < rifles.size(); ++i)
        if (Rifle* r = rifles[i].raw()) r->object().setActive(static_cast<int>(i) == currentRifle);
    // The new rifle comes up ready after its own bolt time.
    if (Rifle* r = rifle()) nextShotTime_ = std::max(nextShotTime_, world().time() + std::min(r->fireInterval, 0.6f));
    // The pending bolt belongs to the rifle just put away; left set, update would play the new
    // rifle's reload for the old one's shot.
    reloadPending_ = false;
}

float Gun::reloadLeft() const { return std::max(0.0f, nextShotTime_ - world().time()); }

RifleBullet* Gun::lastBullet() const {
    RifleBullet* b = lastBullet_.raw();
    return b && !b->finished() ? b : nullptr; // one that landed may wait among the spares for the next shot
}

// Fire dereferences rifle() and gunCamera() without testing them, so both checks must stay here.
bool Gun::canFire() const {
    if (totalBullets <= 0) return false;
    if (fireAllowed && !fireAllowed()) return false;
    if (!rifle() || !gunCamera()) return false;
    return world().time() >= nextShotTime_;
}

Vec2 Gun::swayOffset() const {
    const Rifle* r = rifle();
    if (!zoomed || !r) return Vec2(0);
    // A held breath leaves 3 percent of the sway instead of none: an offset of 0.5 degrees becomes
    // 0.015.
    return scopeSway(swayTime_, r->swayAmount, r->swaySpeed) * (holdingBreath ? 0.03f : 1.0f);
}

void Gun::Fire() {
    if (!canFire()) return;
    Rifle& r = *rifle();
    Camera& cam = *gunCamera();
    --totalBullets;
    ++shotsFired;
    writeLabel();
    Vibration::pulse(world(), this, "Fire");
    // With the default rifle, a shot at 10 s moves the bolt at 10.25 s and allows the next shot at
    // 11.2 s.
    nextShotTime_ = world().time() + r.fireInterval;
    reloadAt_ = world().time() + r.reloadDelay;
    reloadPending_ = true;
    AudioSource* audio = object().getComponent<AudioSource>();
    if (audio && !r.shotSound.empty()) audio->playOneShot(r.shotSound);

    const Transform& ct = cam.transform();
    const Vec3 dir = ct.forward();
    // The bullet starts on the camera's centre line at the near clip plane, not at the rifle's
    // model, so it flies along the middle of the view.
    const Vec3 from = ct.position() + dir * cam.nearClipPlane;
    const Quat rot = lookRotation(dir);
    SceneObject* o = nullptr;
    if (!r.bulletTemplate.empty()) o = world().takeCopy(r.bulletTemplate.name, from, rot);
    if (!o) {
        o = &world().createObject("Bullet");
        o->transform().setPosition(from);
        o->transform().setRotation(rot);
    }
    RifleBullet* b = o->getComponent<RifleBullet>();
    if (!b) b = &o->addComponent<RifleBullet>();
    // Written for each shot, because a copy taken again may still hold another rifle's numbers.
    b->damage = r.damage;
    b->hitForce = r.hitForce;
    b->speed = r.muzzleSpeed;
    b->gravityScale = r.gravityScale;
    b->lifetime = r.bulletLifetime;
    b->shooter = Ref<Gun>(this);
    // Cleared before the launch so that a miss leaves it empty; lastImpact keeps the old point
    // until a bullet lands.
    lastImpactObject.clear();
    // Must follow the fields above: launch reads speed and gravityScale, and sweeps the first step
    // at once within lifetime.
    b->launch(from, dir);
    lastBullet_ = Ref<RifleBullet>(b);

    // The slow-motion ride only for shots that are going to strike a target.
    if (BulletCamera* bc = bulletCamera.raw()) {
        RaycastHit hit;
        float flight = 0;
        // The first thing on the path decides, so a wall in front of the target gives no ride. The
        // prediction takes colliders where they stand now.
        if (b->predict(hit, flight) && hit.object && hit.object->getComponent<HitReceiver>())
            bc->follow(*b, glm::distance(from, hit.point));
    }
}

// Called by the bullet as it delivers its hit. The values are copied, so they stay readable after
// the bullet is reused.
void Gun::bulletLanded(const RifleBullet& b, float flightTime) {
    lastImpact = b.hitPoint;
    lastImpactObject = b.hitObject;
    lastFlightTime = flightTime;
}

void Gun::update() {
    Input& in = world().input();
    const float dt = world().deltaTime();

    // Right mouse toggles the scope; the wheel sets how far it zooms.
    if (in.getMouseButtonDown(MouseButton::Right)) {
        if (zoomed) ZoomOut();
        else ZoomIn();
    }
    if (const float notches = in.scrollDelta(); notches != 0) {
        // With the default step, one notch back from full zoom gives 0.9, and one notch forward
        // from the open view opens the scope at 0.1.
        const float s = std::clamp(zoomScale + notches * wheelStep, 0.0f, 1.0f);
        if (s <= 0) {
            if (zoomed) ZoomOut();
        } else {
            if (!zoomed) ZoomIn();
            // ZoomIn sets the scale to 1, so the wheel's value is stored after it and the field of
            // view is set again.
            zoomScale = s;
            setFieldOfView();
        }
    }
    if (in.getKeyDown(Key::Q)) SwitchRifle();
    // A game controller: the left trigger toggles the scope, the right one fires, X switches rifle.
    if (in.padTriggerDown(PadAxis::LeftTrigger)) {
        if (zoomed) ZoomOut();
        else ZoomIn();
    }
    if (in.padTriggerDown(PadAxis::RightTrigger)) Fire();
    if (in.getPadButtonDown(PadButton::X)) SwitchRifle();

    // Breath: held with Left Shift while scoped, for as long as it lasts; it comes back slowly.
    const bool wantHold = zoomed && in.getKey(Key::LeftShift);
    if (wantHold && breath > 0) {
        holdingBreath = true;
        breath = std::max(0.0f, breath - dt);
    } else {
        holdingBreath = false;
        // Breath returns only once the key is let go or the scope is down; holding on with none
        // left regains nothing. By default an empty breath takes 8 s to fill: 4 s at 0.5 per
        // second.
        if (!wantHold) breath = std::min(breathTime, breath + breathRecovery * dt);
    }
    // Runs on while the scope is down, so the wander does not start over at each zoom.
    swayTime_ += dt;
    if (FirstPersonLook* look = playerLook(world())) look->swayOffset = swayOffset();

    // A left-mouse click (not a drag) outside the HUD fires.
    for (const Touch& t : in.touches()) {
        if (!t.fromMouse) continue;
        if (t.phase == TouchPhase::Began) {
            // A press on a button stores -1, so the later phases of that press do not match and
            // cannot fire.
            mouseFinger_ = FirstPersonLook::overHudButton(world(), t.position) ? -1 : t.fingerId;
            mouseDownAt_ = t.position;
            mouseDragged_ = false;
        } else if (t.fingerId == mouseFinger_) {
            // Once set, the drag mark stays until the next press: moving 20 pixels away and back
            // is still a drag, while exactly 12 is a click.
            if (glm::length(t.position - mouseDownAt_) > kClickSlop) mouseDragged_ = true;
            if (t.phase == TouchPhase::Ended) {
                // The shot waits for the release, because only then is it known that the press was
                // not a drag.
                if (!mouseDragged_) Fire();
                mouseFinger_ = -1;
            } else if (t.phase == TouchPhase::Canceled) {
                mouseFinger_ = -1;
            }
        }
    }

    // The bolt is worked a moment after the shot.
    if (reloadPending_ && world().time() >= reloadAt_) {
        // Cleared first so that the bolt is worked once per shot, even when the rifle has neither
        // sound nor clip.
        reloadPending_ = false;
        if (Rifle* r = rifle()) {
            AudioSource* audio = object().getComponent<AudioSource>();
            if (audio && !r->reloadSound.empty()) audio->playOneShot(r->reloadSound);
            if (!r->reloadClip.empty())
                if (auto* clips = r->object().getComponentInChildren<ClipPlayer>()) clips->play(r->reloadClip);
        }
    }
    // The count is a public static that other code can change without telling the gun, so the
    // label is refreshed here as well as in Fire.
    writeLabel();
}

} // namespace platform

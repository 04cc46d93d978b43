/*
 * Runs a slow-motion ride as a small state machine: follow() starts it, lateUpdate() moves the
 * view each frame, and finish() ends it. While the bullet flies, its place and direction are
 * copied each frame and viewFor() turns them into a camera pose. Once the bullet is finished or
 * gone, the view holds still and watches the last known place until the hold time runs out. Riding
 * and holding are timed in real seconds, because the ride itself changes the world's time scale.
 */
#include "platform/kits/BulletCamera.h"

#include "platform/core/World.h"
#include "platform/kits/RifleBullet.h"
#include "platform/render/Camera.h"

namespace platform {

void FieldCodec<BulletCameraPreset>::read(const Json& j, BulletCameraPreset& v, LoadContext& c) {
    if (!j.is_object()) c.fail("expected a preset {\"name\", \"distance\", \"height\", \"side\", \"orbit\", ...}");
    // Back to the defaults first, so keys left out of the JSON take the struct's values and not
    // those of an earlier load.
    v = {};
    for (auto& [k, x] : j.items()) {
        if (k == "name") FieldCodec<std::string>::read(x, v.name, c);
        else if (k == "distance") FieldCodec<float>::read(x, v.distance, c);
        else if (k == "height") FieldCodec<float>::read(x, v.height, c);
        else if (k == "side") FieldCodec<float>::read(x, v.side, c);
        else if (k == "orbit") FieldCodec<float>::read(x, v.orbit, c);
        else if (k == "timeScale") FieldCodec<float>::read(x, v.timeScale, c);
        else if (k == "fieldOfView") FieldCodec<float>::read(x, v.fieldOfView, c);
        else c.fail("unknown key \"" + k + "\" in a bullet camera preset");
    }
    // Written as a negated range so that NaN is refused too: each comparison with it is false.
    if (!(v.timeScale > 0 && v.timeScale <= 1)) c.fail("a preset's timeScale lies above 0 and at most 1");
    if (!(v.fieldOfView > 0 && v.fieldOfView < 180)) c.fail("a preset's fieldOfView lies between 0 and 180");
}

Json FieldCodec<BulletCameraPreset>::write(const BulletCameraPreset& v) {
    // The keys must stay the same as those read() accepts, since it rejects unknown ones.
    return {{"name", v.name},   {"distance", v.distance},   {"height", v.height},          {"side", v.side},
            {"orbit", v.orbit}, {"timeScale", v.timeScale}, {"fieldOfView", v.fieldOfView}};
}

void BulletCamera::describe(ScriptType<BulletCamera>& t) {
    t.field("presets", &BulletCamera::presets)
        .field("presetIndex", &BulletCamera::presetIndex)
        .field("holdTime", &BulletCamera::holdTime)
        .field("minDistance", &BulletCamera::minDistance)
        .field("impactTimeScale", &BulletCamera::impactTimeScale)
        .field("view", &BulletCamera::view)
        .field("hideWhileFollowing", &BulletCamera::hideWhileFollowing)
        .field("following", &BulletCamera::following)
        .field("activePreset", &BulletCamera::activePreset);
}

Camera* BulletCamera::camera() const {
    // An explicitly set view wins over a Camera on this object. The result may be null, so callers
    // check it.
    if (Camera* c = view.raw()) return c;
    return object().getComponent<Camera>();
}

void BulletCamera::awake() {
    // The ride camera stays off until follow() enables it.
    if (Camera* c = camera()) c->setEnabled(false);
}

void BulletCamera::viewFor(const BulletCameraPreset& p, Vec3 bullet, Vec3 direction, float seconds, Vec3& position,
                           Quat& rotation) {
    // Normalizing a zero vector would give NaN, so a bullet without direction counts as flying
    // forward.
    Vec3 f = glm::length(direction) > 0 ? glm::normalize(direction) : kForward;
    // For a path within about 8 degrees of vertical, kUp is nearly parallel to it and the cross
    // product below would shrink towards zero; another hint vector avoids that.
    Vec3 hint = std::abs(glm::dot(f, kUp)) > 0.99f ? kForward : kUp;
    const Vec3 right = glm::normalize(glm::cross(hint, f));
    const Vec3 up = glm::cross(f, right);
    // The angle around the path grows with real time: side 0 and orbit 30 stand at 90 degrees
    // after 3 seconds, where cos is 0 and sin is 1, so the view has moved from above the path to
    // its right.
    const float a = (p.side + p.orbit * seconds) * kDeg2Rad;
    const Vec3 around = up * std::cos(a) + right * std::sin(a);
    position = bullet - f * p.distance + around * p.height;
    // Aimed a little ahead of the bullet, so it sits just below the middle of the picture; the
    // horizon stays level whichever side the view rides on.
    const Vec3 look = bullet + f * (p.distance * 0.5f) - position;
    const Vec3 lookDir = glm::length(look) > 0 ? glm::normalize(look) : f;
    // When the view itself looks almost straight up or down, kUp cannot define the roll, so the up
    // vector of the path takes over.
    rotation = lookRotation(lookDir, std::abs(glm::dot(lookDir, kUp)) > 0.99f ? up : kUp);
}

bool BulletCamera::follow(RifleBullet& bullet, float targetDistance) {
    Camera* cam = camera();
    // All refusals come before any state is changed, so a false result leaves the camera, the HUD
    // and the time scale as they were.
    if (following || presets.empty() || !cam || targetDistance < minDistance) return false;
    const int n = static_cast<int>(presets.size());
    // Any index outside the list, not just -1, leads to a random pick.
    activePreset = (presetIndex >= 0 && presetIndex < n) ? presetIndex : world().random().range(0, n);
    const BulletCameraPreset& p = presets[static_cast<size_t>(activePreset)];
    bullet_ = Ref<RifleBullet>(&bullet);
    following = true;
    holding_ = false;
    rideSeconds_ = 0;
    lastPosition_ = bullet.transform().position();
    lastDirection_ = bullet.direction();
    // A greater depth than the main camera's puts the ride view on top, so the player's camera
    // need not be switched off.
    if (Camera* main = Camera::main(world()); main && main != cam) cam->depth = main->depth + 1;
    cam->fieldOfView = p.fieldOfView;
    cam->setEnabled(true);
    hidden_.clear();
    // Only objects that are active now are hidden and remembered; finish() would otherwise switch
    // on things that were already off before the ride.
    for (auto& r : hideWhileFollowing)
        if (SceneObject* o = r.raw(); o && o->activeSelf()) {
            o->setActive(false);
            hidden_.push_back(r);
        }
    Vec3 pos;
    Quat rot;
    // Poses the view at once with zero ride seconds, without waiting for the next lateUpdate().
    viewFor(p, lastPosition_, lastDirection_, 0, pos, rot);
    transform().setPosition(pos);
    transform().setRotation(rot);
    world().setTimeScale(p.timeScale);
    return true;
}

void BulletCamera::finish() {
    // Makes a repeated call harmless, and keeps a call outside a ride from overwriting a time
    // scale set by something else.
    if (!following) return;
    following = false;
    holding_ = false;
    bullet_.reset();
    if (Camera* c = camera()) c->setEnabled(false);
    for (auto& r : hidden_)
        if (SceneObject* o = r.raw()) o->setActive(true);
    hidden_.clear();
    world().setTimeScale(1);
}

void BulletCamera::onDestroy() {
    // A scene change in the middle of a ride must not leave the game in slow motion.
    if (following) world().setTimeScale(1);
    following = false;
}

void BulletCamera::lateUpdate() {
    if (!following) return;
    // Unscaled time: at a time scale of 0.1, one second of game time would last ten real ones and
    // stretch the orbit and the hold accordingly.
    const float real = world().clock().unscaledDeltaTime();
    rideSeconds_ += real;
    RifleBullet* b = bullet_.raw();
    const BulletCameraPreset& p = presets[static_cast<size_t>(std::clamp(activePreset, 0, int(presets.size()) - 1))];
    if (b && !b->finished()) {
        // Kept up to date because the bullet may be gone by the next frame, and the hold still
        // needs a place to look at.
        lastPosition_ = b->transform().position();
        lastDirection_ = b->direction();
        Vec3 pos;
        Quat rot;
        viewFor(p, lastPosition_, lastDirection_, rideSeconds_, pos, rot);
        transform().setPosition(pos);
        transform().setRotation(rot);
    } else {
        // Runs on the first frame of the hold only; repeating it would refill holdLeft_ each frame
        // and the hold would not end.
        if (!holding_) {
            holding_ = true;
            holdLeft_ = holdTime;
            world().setTimeScale(impactTimeScale);
        }
        // The view stays where the ride ended and watches the impact.
        const Vec3 look = lastPosition_ - transform().position();
        // A view right on the impact point has no direction to look in, so it keeps its rotation.
        if (glm::length(look) > 1e-3f) transform().setRotation(lookRotation(look));
        holdLeft_ -= real;
        if (holdLeft_ <= 0) finish();
    }
    // However the shot went, the player gets the view back.
    if (rideSeconds_ > 12.0f) finish();
}

} // namespace platform

/*
 * Flies a bullet along a curve computed from its launch and looks for hits one fixed step ahead.
 * launch fixes the origin, velocity and gravity, sweepNextStep raycasts the next stretch,
 * fixedUpdate ages the bullet and delivers a hit when its time comes, and update only draws it.
 * pending_ marks a hit that is found but not yet reached, and done_ ends the flight until the next
 * launch.
 */
#include "platform/kits/RifleBullet.h"

#include "platform/audio/AudioEngine.h"
#include "platform/core/World.h"
#include "platform/kits/Gun.h"
#include "platform/kits/HitReceiver.h"
#include "platform/physics/Collider.h"

namespace platform {

void FieldCodec<BulletImpact>::read(const Json& j, BulletImpact& v, LoadContext& c) {
    if (!j.is_object()) c.fail("expected an impact {\"tag\", \"effect\", \"lifetime\", \"sound\"}");
    // Starts from the defaults, so a key left out does not keep an old value.
    v = {};
    for (auto& [k, x] : j.items()) {
        if (k == "tag") FieldCodec<std::string>::read(x, v.tag, c);
        else if (k == "effect") FieldCodec<TemplateRef>::read(x, v.effect, c);
        else if (k == "lifetime") FieldCodec<float>::read(x, v.lifetime, c);
        else if (k == "sound") FieldCodec<AudioClipRef>::read(x, v.sound, c);
        else c.fail("unknown key \"" + k + "\" in an impact");
    }
}

Json FieldCodec<BulletImpact>::write(const BulletImpact& v) {
    return {{"tag", v.tag}, {"effect", FieldCodec<TemplateRef>::write(v.effect)}, {"lifetime", v.lifetime}, {"sound", v.sound.path}};
}

void RifleBullet::describe(ScriptType<RifleBullet>& t) {
    t.field("damage", &RifleBullet::damage)
        .field("hitForce", &RifleBullet::hitForce)
        .field("speed", &RifleBullet::speed)
        .field("gravityScale", &RifleBullet::gravityScale)
        .field("lifetime", &RifleBullet::lifetime)
        .field("layerMask", &RifleBullet::layerMask)
        .field("impacts", &RifleBullet::impacts)
        .field("velocity", &RifleBullet::velocity)
        .field("age", &RifleBullet::age)
        .field("travelled", &RifleBullet::travelled)
        .field("hitSomething", &RifleBullet::hitSomething)
        .field("hitPoint", &RifleBullet::hitPoint)
        .field("hitObject", &RifleBullet::hitObject);
}

// Computed from the launch and not by adding up steps, so errors do not pile up and any moment can
// be asked for. Under a gravity of 9.81, one second of flight drops the bullet 4.905 m.
Vec3 RifleBullet::ballistic(Vec3 origin, Vec3 v, Vec3 g, float t) { return origin + v * t + g * (0.5f * t * t); }

Vec3 RifleBullet::pathAt(float t) const { return ballistic(origin0_, velocity0_, gravity_, t); }

Vec3 RifleBullet::direction() const {
    const Vec3 v = velocity0_ + gravity_ * age;
    const float l = glm::length(v);
    return l > 0 ? v / l : transform().forward();
}

void RifleBullet::launch(Vec3 origin, Vec3 dir) {
    const float l = glm::length(dir);
    // Written as !(l > 0) so that a NaN length is refused too; l <= 0 would let it through.
    if (!(l > 0) || !isFinite(origin)) {
        world().log().write("RifleBullet on \"" + object().name() + "\": no direction to fly in");
        world().putBack(object());
        done_ = true;
        return;
    }
    launched_ = true;
    done_ = pending_ = false;
    // A bullet taken again from the spares flies afresh: nothing of its last flight is left.
    hitSomething = false;
    hitPoint = Vec3(0);
    hitObject.clear();
    hitCollider_.reset();
    origin0_ = origin;
    velocity0_ = dir / l * speed;
    velocity = velocity0_;
    PhysicsWorld* pw = PhysicsWorld::find(world());
    gravity_ = (pw ? pw->gravity() : Vec3(0, -9.81f, 0)) * gravityScale;
    // Flight times count from 0 at the launch; only launchTime_ is in world time.
    age = sweptUntil_ = travelled = 0;
    launchTime_ = world().time();
    transform().setPosition(origin);
    transform().setRotation(lookRotation(velocity0_));
    // The first step is swept at once: what is drawn never runs ahead of what was tested.
    sweepNextStep();
}

void RifleBullet::sweepNextStep() {
    if (pending_ || done_) return;
    PhysicsWorld* pw = PhysicsWorld::find(world());
    // The last stretch is cut at `lifetime`, so nothing beyond it is tested.
    const float t0 = sweptUntil_, t1 = std::min(t0 + toSeconds(kFixedStep), lifetime);
    if (t1 <= t0) return;
    // A straight chord stands in for the curve. Each one starts where the last ended, which leaves
    // no gap even for a fast bullet.
    const Vec3 a = pathAt(t0), b = pathAt(t1);
    const Vec3 seg = b - a;
    const float len = glm::length(seg);
    // Moved on before the early return below, so a bullet in a world without physics still
    // advances on screen.
    sweptUntil_ = t1;
    if (!pw || !(len > 0)) return;
    RaycastHit hit;
    if (pw->raycast(a, seg / len, hit, len, layerMask)) {
        pending_ = true;
        // The share of the chord before the hit gives its time: a hit a quarter of the way through
        // a step from 0.10 to 0.12 s falls at 0.105 s.
        hitTime_ = t0 + (t1 - t0) * (hit.distance / len);
        hit_ = hit;
        hitCollider_ = Ref<Object>(hit.collider);
    }
}

// Looks along the rest of the flight without changing it. It needs a launched bullet, and a hit
// already found is returned as it is.
bool RifleBullet::predict(RaycastHit& hit, float& flightTime) {
    if (!launched_ || done_) return false;
    if (pending_) {
        hit = hit_;
        flightTime = hitTime_;
        return hitCollider_.raw() != nullptr;
    }
    PhysicsWorld* pw = PhysicsWorld::find(world());
    if (!pw) return false;
    const float dt = toSeconds(kFixedStep);
    // Starts at sweptUntil_, since the stretch before it has been tested already.
    for (float t0 = sweptUntil_; t0 < lifetime; t0 += dt) {
        const float t1 = std::min(t0 + dt, lifetime);
        const Vec3 a = pathAt(t0), seg = pathAt(t1) - a;
        const float len = glm::length(seg);
        if (len > 0 && pw->raycast(a, seg / len, hit, len, layerMask)) {
            flightTime = t0 + (t1 - t0) * (hit.distance / len);
            return true;
        }
    }
    return false;
}

void RifleBullet::fixedUpdate() {
    if (!launched_ || done_) return;
    age += toSeconds(kFixedStep);
    velocity = velocity0_ + gravity_ * age;
    // The hit waits until the bullet has flown to it, so a target 320 m away at 320 m/s is struck
    // about a second after the shot.
    if (pending_ && age >= hitTime_) {
        deliver();
        return;
    }
    if (!pending_ && age >= lifetime) {
        done_ = true;
        world().putBack(object());
        return;
    }
    sweepNextStep();
}

void RifleBullet::update() {
    if (!launched_ || done_) return;
    // Between steps the bullet is drawn on its curve, never past what the sweeps have tested.
    const float limit = pending_ ? hitTime_ : sweptUntil_;
    const float t = std::clamp(world().time() - launchTime_, 0.0f, limit);
    transform().setPosition(pathAt(t));
    transform().setRotation(lookRotation(velocity0_ + gravity_ * t));
}

void RifleBullet::deliver() {
    // Set before the hit is handed out, so that predict called from a receiver already finds the
    // flight over.
    done_ = true;
    const Vec3 v = velocity0_ + gravity_ * hitTime_;
    travelled = 0;
    // Length of the path flown, summed over the steps (near enough a straight line each).
    const float dt = toSeconds(kFixedStep);
    Vec3 prev = origin0_;
    // Adds the whole steps before the hit, then the rest up to it: with steps of 0.02 s, a hit at
    // 0.05 s gives pieces ending at 0.02, 0.04 and the hit point.
    for (float t = dt; t < hitTime_; t += dt) {
        const Vec3 p = pathAt(t);
        travelled += glm::length(p - prev);
        prev = p;
    }
    travelled += glm::length(hit_.point - prev);
    transform().setPosition(hit_.point);
    transform().setRotation(lookRotation(v));
    velocity = v;
    // Back among the spares (or gone) once the hit is delivered: what it strikes sees it as
    // it flew, as it did when a bullet went only at the end of the frame.
    struct PutBack {
        World& world;
        SceneObject& bullet;
        // Done in a destructor so that the early returns below put the bullet back as well.
        ~PutBack() { world.putBack(bullet); }
    } putBack{world(), object()};
    // The collider may have gone between the sweep and now.
    if (!hitCollider_.raw()) return;
    hitSomething = true;
    hitPoint = hit_.point;
    hitObject = hit_.object ? hit_.object->name() : std::string();
    // The gun is told first, so a script's onHit can already read this shot's impact and flight
    // time from it.
    if (Gun* g = shooter.raw()) g->bulletLanded(*this, hitTime_);
    HitReceiver* receiver = hit_.object ? hit_.object->getComponent<HitReceiver>() : nullptr;
    // An active receiver takes over the hit completely; the tag-based impacts serve only objects
    // without one.
    if (receiver && receiver->isActiveAndEnabled()) {
        world().guarded(receiver, "onHit", [&] { receiver->onHit(hit_, *this); });
        return;
    }
    impact(hit_);
}

void RifleBullet::impact(const RaycastHit& hit) {
    const std::string& tag = hit.tag();
    const BulletImpact* chosen = nullptr;
    // An exact tag wins wherever it stands, and the first entry without a tag is the fallback.
    // With entries "" and "Wood", a hit on "Wood" takes the second and one on "Stone" the first.
    for (const BulletImpact& i : impacts) {
        if (i.tag == tag) {
            chosen = &i;
            break;
        }
        if (i.tag.empty() && !chosen) chosen = &i;
    }
    if (!chosen) return;
    // The effect is lifted 0.02 along the surface normal, so that a flat mark does not lie in the
    // same plane as the surface.
    if (!chosen->effect.empty())
        if (SceneObject* fx = world().takeCopy(chosen->effect.name, hit.point + hit.normal * 0.02f, lookRotation(hit.normal)))
            world().putBack(*fx, chosen->lifetime);
    if (!chosen->sound.empty())
        if (world().findService<AudioEngine>()) playClipAtPoint(world(), chosen->sound, hit.point);
}

} // namespace platform

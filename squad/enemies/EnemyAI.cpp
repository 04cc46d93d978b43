#include "squad/enemies/EnemyAI.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/settings/Settings.h"
#include "squad/controls/FireButton.h"
#include "squad/enemies/PatrolAndAIswitch.h"
#include "squad/flow/GameControllerNew.h"
#include "squad/health/PlayerHealth.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace game {

void EnemyAI::describe(ScriptType<EnemyAI>& t) {
    t.field("target", &EnemyAI::target)
        .field("runAnim", &EnemyAI::runAnim)
        .field("attackAnim", &EnemyAI::attackAnim)
        .field("fireReadyAnim", &EnemyAI::fireReadyAnim)
        .field("runningStartingDistance", &EnemyAI::runningStartingDistance)
        .field("attackDist", &EnemyAI::attackDist)
        .field("runningSpeed", &EnemyAI::runningSpeed)
        .field("isMovingEnemy", &EnemyAI::isMovingEnemy)
        .field("isStaticEnemy", &EnemyAI::isStaticEnemy)
        .field("muzzleFlash", &EnemyAI::muzzleFlash)
        .field("gunFire", &EnemyAI::gunFire)
        .field("allowGunFire", &EnemyAI::allowGunFire)
        .routine("Attack", &EnemyAI::Attack)
        .routine("BackToPatrol", &EnemyAI::BackToPatrol)
        .method("BeReadyToAttack", &EnemyAI::BeReadyToAttack)
        .method("allowGunFireTrue", &EnemyAI::allowGunFireTrue);
}

namespace {
const Tag kPlayerSoldier("PlayerSoldier");
} // namespace

ClipPlayer& EnemyAI::clips() const {
    if (ClipPlayer* c = clips_.raw()) return *c;
    ids_ = {};
    auto* c = object().getComponent<ClipPlayer>();
    if (!c) throw MissingReference("ClipPlayer");
    clips_ = Ref<ClipPlayer>(c);
    return *c;
}

bool EnemyAI::playing(ClipId& id, std::string_view name) const {
    const ClipPlayer& c = clips();
    if (!id) id = c.id(name);
    return c.isPlaying(id);
}

void EnemyAI::play(ClipId& id, const ClipRef& ref) {
    ClipPlayer& c = clips(); // first: a new clip player empties the handles
    if (id) { // only a clip name's is kept
        c.play(id);
        return;
    }
    if (ref.empty()) return; // as the player's own play of an empty reference
    if (ref.path.empty()) id = c.id(ref.name);
    if (id)
        c.play(id);
    else
        c.play(ref);
}

void EnemyAI::start() {
    allowGunFire = true;
    ClipPlayer& c = clips();
    if (!runAnim.empty()) {
        c.setLayer(runAnim.name, 1);
        c.setWrapMode(runAnim.name, WrapMode::Loop);
    }
    if (!attackAnim.empty()) {
        c.setLayer(attackAnim.name, 2);
        c.setWrapMode(attackAnim.name, WrapMode::Loop);
    }
    if (!fireReadyAnim.empty()) {
        c.setLayer(fireReadyAnim.name, 3);
        c.setSpeed(fireReadyAnim.name, 0.6f);
        c.setWrapMode(fireReadyAnim.name, WrapMode::ClampForever);
    }
}

void EnemyAI::adjustCollider() {
    CapsuleCollider* capsule = capsule_.raw();
    if (!capsule) {
        capsule = object().getComponent<CapsuleCollider>();
        if (!capsule) throw MissingReference("CapsuleCollider");
        capsule_ = Ref<CapsuleCollider>(capsule);
    }
    const bool low = playing(ids_.fireSquat, "Fire_squat") ||
                     playing(ids_.standingToSquat, "From_standing_to_squat") ||
                     playing(ids_.squatReady, "Squat_ready");
    const float height = low ? kCrouchedHeight : kStandingHeight;
    Vec3 centre = capsule->center();
    centre.y = low ? kCrouchedCentre : kStandingCentre;
    // Reshaping rebuilds the physics shape: only when the stance really changed.
    if (capsule->height() != height) capsule->setHeight(height);
    if (capsule->center() != centre) capsule->setCenter(centre);
}

namespace {
// Asks the cache for every line of [p + from, p + to).
void readAheadBytes(const void* p, size_t from, size_t to) {
    const auto* b = static_cast<const char*>(p);
    const uintptr_t first = reinterpret_cast<uintptr_t>(b + from) & ~uintptr_t{63};
    for (uintptr_t at = first; at < reinterpret_cast<uintptr_t>(b + to); at += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(at));
}
} // namespace

void EnemyAI::readAhead(bool attack) const {
    // The pass that calls in fetched this component's first two lines; the frame reads up to
    // the gunshot, and the clip player's line. Their addresses are all known now, so their
    // misses overlap instead of coming one after another.
    const auto* self = reinterpret_cast<const char*>(this);
    const auto* end = attack ? reinterpret_cast<const char*>(&muzzleFlash + 1) : reinterpret_cast<const char*>(&gunFire);
    readAheadBytes(this, 128, static_cast<size_t>(end - self));
    if (const ClipPlayer* c = clips_.raw()) readAheadBytes(c, sizeof(Component), sizeof(Component) + 1);
}

void EnemyAI::update() {
    readAhead();
    // The object's placement: its first line, and the next with its world (for the clock and
    // the physics), the local values and the world rotation that turning reads. A guard at the
    // top of the scene needs no more: its position is its local one.
    const SceneObject& o = object();
    o.transform().prefetchLocal();
    // The capsule's own fields (height and centre) follow its collider part.
    if (const CapsuleCollider* cap = capsule_.raw()) readAheadBytes(cap, sizeof(Collider) - 8, sizeof(CapsuleCollider));
    ClipPlayer& c = clips();
    adjustCollider();
    if (playing(ids_.dying, "Daying_on_belt") && !attackAnim.empty()) c.stop(attackAnim.name);

    if (isMovingEnemy) {
        const float d = glm::distance(target->transform().position(), transform().position());
        if (d >= static_cast<float>(runningStartingDistance)) {
            if (!fireReadyAnim.empty()) play(ids_.fireReady, fireReadyAnim);
            startRoutine(BackToPatrol(), "BackToPatrol");
            return;
        }
        if (d >= attackDist) {
            readyFire = false;
            play(ids_.run, runAnim);
            return;
        }
        turnToTarget();
        if (!readyFire && !fireReadyAnim.empty() &&
            !(runAnim.path.empty() ? playing(ids_.run, runAnim.name) : c.isPlaying(runAnim)))
            play(ids_.fireReady, fireReadyAnim);
        fire(kRunningDrain, true);
    } else if (isStaticEnemy) {
        turnToTarget();
        if (!readyFire && !fireReadyAnim.empty()) play(ids_.fireReady, fireReadyAnim);
        fire(kStaticDrain, false);
    }
}

void EnemyAI::turnToTarget() {
    Transform& t = transform();
    const Vec3 to = target->transform().position() - t.position();
    if (glm::dot(to, to) < 1e-12f) return; // standing on the target: no way to look
    const Quat now = t.rotation();
    const Vec3 aim(0, quatToEuler(slerp(now, lookRotation(to), kTurnRate * deltaTime())).y, 0);
    const Vec3 was = quatToEuler(now);
    if (std::abs(deltaAngle(was.x, aim.x)) < kSettledAim && std::abs(deltaAngle(was.y, aim.y)) < kSettledAim &&
        std::abs(deltaAngle(was.z, aim.z)) < kSettledAim)
        return;
    t.setEulerAngles(aim);
}

void EnemyAI::fire(float drain, bool running) {
    targetDir = transform().forward();
    RaycastHit hit;
    if (!PhysicsWorld::of(world()).raycast(transform().position() + Vec3(0, kRayHeight, 0), targetDir, hit))
        return;
    if (!running) log("hit.collider.tag : ", hit.tag());
    if (!hit.object || !hit.object->compareTag(kPlayerSoldier)) {
        BeReadyToAttack();
        return;
    }
    startRoutine(Attack(), "Attack");

    float* health = nullptr;
    if (isGreen(*hit.object)) {
        health = &PlayerHealthGreen::myHealth;
    } else if (hit.object->getComponent<PlayerHealthBrown>()) {
        if (!running) log("decreasing health of Brown!");
        health = &PlayerHealthBrown::myHealth;
    } else if (hit.object->name() == "Collider") {
        // Brown's body collider has no health script of its own; running enemies still hurt
        // him through it, whatever the time scale.
        if (running && PlayerHealthBrown::myHealth > 0) PlayerHealthBrown::myHealth -= kColliderDrain;
        return;
    } else {
        // A soldier with neither health script is the score mode's one player, whose health
        // is the fire button's.
        health = &FireButton::MAX_HEALTH;
    }
    if (*health > 0 && timeScale() > 0) *health -= drain;
}

bool EnemyAI::isGreen(const SceneObject& o) {
    GreenCheck& k = greenCheck_;
    const uint64_t deaths = Object::deaths(), attachments = Component::attachments();
    if (&o != k.object || deaths != k.deaths || attachments != k.attachments) {
        k = {&o, deaths, attachments, o.getComponent<PlayerHealthGreen>() != nullptr};
    }
    return k.green;
}

Routine EnemyAI::Attack() {
    clips();
    if (playing(ids_.dying, "Daying_on_belt")) {
        muzzleFlash->setActive(false);
        co_return;
    }
    readyFire = true;
    co_await WaitSeconds{kAimDelay};
    shoot();
}

// Out of the routine's body, so that what it works with is not kept in the routine's frame
// over the wait.
void EnemyAI::shoot() {
    readAhead(true);
    if (readyFire) play(ids_.attack, attackAnim);
    muzzleFlash->setActive(true);
    if (allowGunFire && !gunFire.empty()) {
        allowGunFire = false;
        invoke("allowGunFireTrue", kGunshotGate);
        const bool soundOn = service<Settings>().getString("SoundOn", "") == "True";
        if (soundOn && !GameControllerNew::isPause && !GameControllerNew::heroDied) {
            AudioSource* source = gunshotSource_.raw();
            if (!source) {
                source = object().getComponent<AudioSource>();
                if (!source) throw MissingReference("AudioSource");
                gunshotSource_ = Ref<AudioSource>(source);
            }
            source->playOneShot(gunFire, kGunshotVolume);
        }
    }
}

Routine EnemyAI::BackToPatrol() {
    co_await WaitSeconds{kGiveUpDelay};
    PatrolAndAIswitch::startPatrolAgain = true;
    muzzleFlash->setActive(false);
}

void EnemyAI::BeReadyToAttack() {
    readyFire = false;
    muzzleFlash->setActive(false);
    if (!fireReadyAnim.empty()) play(ids_.fireReady, fireReadyAnim);
}

void EnemyAI::allowGunFireTrue() {
    allowGunFire = true;
}

} // namespace game

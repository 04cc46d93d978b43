// EnemyAI: the combat behaviour of an enemy rifleman. Turns toward its target soldier, fires
// along its own facing and drains the health of the soldier its line of fire rests on, every
// frame. A running enemy runs while its target is out of attack range and hands itself back to
// its patrol when the target is far; a static guard only aims and fires. Its clips are named
// clips of the enemy's ClipPlayer.
#pragma once
#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/Script.h"
#include "platform/physics/CapsuleCollider.h"

namespace game {

using namespace platform;

// Laid out for the frame: what update() and the attack routine read every frame comes first,
// in the four lines right after the component's own, so a crowd of riflemen reads five lines of
// each rather than most of its ten (and a resumed attack only the two after the component's
// first); the clip names and settings read at start and on rare turns come after them.
class alignas(64) EnemyAI : public Script {
    // The object's clip player, asked for several times a frame: looked up again only once it
    // is gone. Beside it the handles of the clips asked about or played every frame, of that
    // clip player.
    mutable Ref<ClipPlayer> clips_;
    struct ClipIds {
        ClipId fireSquat, standingToSquat, squatReady, dying;
        ClipId run, attack, fireReady;
    };
    mutable ClipIds ids_;

public:
    bool isMovingEnemy = false;
    bool isStaticEnemy = false;
    bool allowGunFire = false;

private:
    bool readyFire = false;

public:
    Ref<SceneObject> muzzleFlash; // in the same line as the flags and most of the handles

private:
    Vec3 targetDir{0, 0, 1};
    struct GreenCheck {
        const SceneObject* object = nullptr;
        uint64_t deaths = 0, attachments = 0;
        bool green = false;
    } greenCheck_;
    // The capsule and audio source, looked up again only once they are gone.
    Ref<CapsuleCollider> capsule_;

public:
    Ref<SceneObject> target;
    int runningStartingDistance = 50;
    float attackDist = 20;
    // Read only when a shot may sound (every few seconds), and at start.
    AudioClipRef gunFire; // may be empty
    float runningSpeed = 5;
    ClipRef runAnim;
    ClipRef attackAnim;
    ClipRef fireReadyAnim; // may be empty: every use of it is skipped

    static constexpr float kTurnRate = 9.0f;
    // A turn smaller than this (degrees) is left undone: once the aim has settled, the round
    // trip through angles wobbles it by a float's last digit, frame after frame, and each
    // wobble would place the whole model and its capsule again.
    static constexpr float kSettledAim = 1e-3f;
    static constexpr float kRayHeight = 1.6f;
    static constexpr float kCrouchedHeight = 1.6f, kCrouchedCentre = 0.75f;
    static constexpr float kStandingHeight = 2.1f, kStandingCentre = 1.05f;
    static constexpr float kAimDelay = 0.5f;
    static constexpr float kGunshotGate = 2.5f;
    static constexpr float kGunshotVolume = 2.0f;
    static constexpr float kGiveUpDelay = 5.0f;
    static constexpr float kRunningDrain = 0.23f;
    static constexpr float kStaticDrain = 0.8f;
    static constexpr float kColliderDrain = 1.0f;

    static void describe(ScriptType<EnemyAI>& t);

    void start() override;
    void update() override;
    Routine Attack();
    Routine BackToPatrol();
    void BeReadyToAttack();
    void allowGunFireTrue();

    // Run-time state, readable for tests.
    Vec3 aimDirection() const { return targetDir; }
    bool isReadyToFire() const { return readyFire; }

private:
    ClipPlayer& clips() const;
    // Whether the clip of that name plays: its handle is found once per clip player and then
    // used (a clip that is not there yet is looked for again on every ask).
    bool playing(ClipId& id, std::string_view name) const;
    // Plays a designer's clip by its handle, found the same way; clip files and missing clips
    // go through the clip player's own play, which adds the file or logs the name.
    void play(ClipId& id, const ClipRef& ref);
    void adjustCollider();
    void turnToTarget();
    void fire(float drain, bool running);
    // The attack's shot once the aim has been taken: clip, muzzle flash and gunshot.
    void shoot();
    // Whether the object carries Green's health script: asked of the same soldier every
    // frame, so looked up again only when the object or some object's components changed.
    bool isGreen(const SceneObject& o);
    // Asks the cache for what this frame's update (or, with `attack`, a resumed attack) reads
    // beyond the lines the pass fetched ahead: the rest of the hot part above (or its first
    // line) and the clip player's line.
    void readAhead(bool attack = false) const;

    Ref<AudioSource> gunshotSource_;
};

} // namespace game

/*
 * Moves one soldier each frame and plays the matching clips. The update method first checks
 * health, the trigger and crouching, each of which can end the frame early. It then picks a clip,
 * speed and camera offset from the stronger axis, moves the character controller with gravity and
 * eases the camera pivot. The flags iAmGreen and iAmBrown choose whose class-wide health counts
 * and how the soldier dies. Input arrives from the joystick and from FireButton's flags, and
 * results go out through GameControllerNew.
 */
#include "squad/controls/PlayerRelativeControl.h"

#include "platform/audio/AudioSource.h"
#include "platform/kits/SmoothFollow.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/settings/Settings.h"
#include "squad/controls/FireButton.h"
#include "squad/flow/GameControllerNew.h"
#include "squad/health/PlayerHealth.h"

namespace game {

void PlayerRelativeControl::describe(ScriptType<PlayerRelativeControl>& t) {
    // MissionFailed is reached by its registered name from the invoke in death, so the two strings
    // must stay equal.
    t.field("moveJoystick", &PlayerRelativeControl::moveJoystick)
        .field("cameraPivot", &PlayerRelativeControl::cameraPivot)
        .field("forwardSpeed", &PlayerRelativeControl::forwardSpeed)
        .field("backwardSpeed", &PlayerRelativeControl::backwardSpeed)
        .field("sidestepSpeed", &PlayerRelativeControl::sidestepSpeed)
        .field("jumpSpeed", &PlayerRelativeControl::jumpSpeed)
        .field("inAirMultiplier", &PlayerRelativeControl::inAirMultiplier)
        .field("cameraVelocity", &PlayerRelativeControl::cameraVelocity)
        .field("velocity", &PlayerRelativeControl::velocity)
        .field("runPlayerForwAnim", &PlayerRelativeControl::runPlayerForwAnim)
        .field("runPlayerBackAnim", &PlayerRelativeControl::runPlayerBackAnim)
        .field("runPlayerAimForwAnim", &PlayerRelativeControl::runPlayerAimForwAnim)
        .field("runPlayerAimBackAnim", &PlayerRelativeControl::runPlayerAimBackAnim)
        .field("runPlayerAimRightAnim", &PlayerRelativeControl::runPlayerAimRightAnim)
        .field("runPlayerAimLeftAnim", &PlayerRelativeControl::runPlayerAimLeftAnim)
        .field("idlePlayerAnim", &PlayerRelativeControl::idlePlayerAnim)
        .field("shootFrontPlayerAnim", &PlayerRelativeControl::shootFrontPlayerAnim)
        .field("deathAnim", &PlayerRelativeControl::deathAnim)
        .field("crouchIdlePlayerAnim", &PlayerRelativeControl::crouchIdlePlayerAnim)
        .field("ThirdPerson", &PlayerRelativeControl::ThirdPerson)
        .field("iAmGreen", &PlayerRelativeControl::iAmGreen)
        .field("iAmBrown", &PlayerRelativeControl::iAmBrown)
        .field("brownSoldierRagdoll", &PlayerRelativeControl::brownSoldierRagdoll)
        .field("brownSoldierFakeCollider", &PlayerRelativeControl::brownSoldierFakeCollider)
        .field("DeathAudio", &PlayerRelativeControl::DeathAudio)
        .field("allowDeathAudio", &PlayerRelativeControl::allowDeathAudio)
        .field("KillingHealth", &PlayerRelativeControl::KillingHealth)
        .field("bgMusic", &PlayerRelativeControl::bgMusic)
        .method("RunForward", &PlayerRelativeControl::RunForward)
        .method("RunBackward", &PlayerRelativeControl::RunBackward)
        .method("RunLeft", &PlayerRelativeControl::RunLeft)
        .method("RunRight", &PlayerRelativeControl::RunRight)
        .method("MissionFailed", &PlayerRelativeControl::MissionFailed);
}

ClipPlayer& PlayerRelativeControl::clips() {
    auto* c = ThirdPerson->getComponent<ClipPlayer>();
    if (!c) throw MissingReference("ClipPlayer of ThirdPerson");
    return *c;
}

void PlayerRelativeControl::start() {
    auto& settings = service<Settings>();
    // A setting never stored reads as empty, which counts as off in the comparisons with "True".
    const std::string music = settings.getString("MusicOn", ""), sound = settings.getString("SoundOn", "");
    log(music);
    log(sound);
    if (music == "True") bgMusic->setActive(true);
    allowDeathAudio = true;
    ClipPlayer& c = clips();
    // Holds the final pose. The clip is kept out of the table below, whose loop would set it to
    // repeat.
    c.setWrapMode(deathAnim.name, WrapMode::ClampForever);
    thisTransform = &transform();
    character = object().getComponent<CharacterController>();
    // Without a PlayerSpawn object the soldier stays where the scene placed him.
    if (SceneObject* spawn = find("PlayerSpawn")) thisTransform->setPosition(spawn->transform().position());
    // Holds pointers to the clip fields, so the two loops below share one list. Each clip gets a
    // layer of its own.
    const std::pair<ClipRef*, int> layers[] = {
        {&runPlayerForwAnim, 10},    {&runPlayerBackAnim, 11},     {&runPlayerAimForwAnim, 12},
        {&runPlayerAimBackAnim, 13}, {&runPlayerAimRightAnim, 14}, {&runPlayerAimLeftAnim, 15},
        {&idlePlayerAnim, 16},       {&shootFrontPlayerAnim, 20},  {&crouchIdlePlayerAnim, 22}};
    for (auto& [clip, layer] : layers) c.setLayer(clip->name, layer);
    for (auto& [clip, layer] : layers) c.setWrapMode(clip->name, WrapMode::Loop);
}

void PlayerRelativeControl::easeFieldOfView(float target, bool onlyBelow) {
    // While a ZoomTex object exists the field of view is left alone.
    if (find("ZoomTex")) return;
    Camera* cam = Camera::main(world());
    if (!cam) throw MissingReference("main camera");
    // With onlyBelow the view can widen but not narrow; otherwise it moves either way. Each step
    // covers a deltaTime share of the gap: from 40 towards 60 at 0.02 s gives 40.4.
    if (onlyBelow ? cam->fieldOfView < target : cam->fieldOfView != target)
        cam->fieldOfView = lerp(cam->fieldOfView, target, deltaTime());
}

void PlayerRelativeControl::update() {
    // Comes before the health check, so a death isn't acted on until time runs again.
    if (timeScale() == 0) return;
    float h;
    if (iAmGreen) {
        // KillingHealth mirrors the class-wide value; a soldier with neither flag uses the field's
        // own value instead.
        h = KillingHealth = PlayerHealthGreen::myHealth;
    } else if (iAmBrown) {
        h = KillingHealth = PlayerHealthBrown::myHealth;
    } else {
        h = KillingHealth;
    }
    if (h <= 0) {
        // Runs again on every unpaused frame while health is gone, so whatever death does must
        // bear repeating.
        death();
        return;
    }
    Vec3 T{0};
    // Leaves before the move and the camera easing, so the soldier stands still while the fire
    // button is held.
    if (FireButton::fireSelected) return;

    const bool editor = world().editorControls();
    const Vec2 stick = moveJoystick->position;
    float jx = stick.x, jy = stick.y;
    const float axisX = input().horizontal(), axisY = input().vertical();
    if (editor) jx = axisX, jy = axisY;

    // Turns the input from the soldier's own directions into world directions. Dropping y keeps a
    // tilted transform from pushing him up or down.
    Vec3 M = thisTransform->transformDirection({jx, 0, jy});
    M.y = 0;
    // Reduced to a pure direction, because the branches below bring the input's strength back in.
    // The length test avoids dividing by zero when the stick is at rest.
    M = glm::length(M) < 0.00001f ? Vec3(0) : glm::normalize(M);
    const float ax = std::abs(jx), ay = std::abs(jy);

    SceneObject& tp = ThirdPerson.get();
    const bool topActive = tp.root()->activeInHierarchy();
    // The crouch flags are class-wide, so the name decides which of them applies to this soldier.
    if ((tp.name() == "PlayerSolider" && topActive && FireButton::crouchPressedGreen) ||
        (tp.name() == "BootCampSoldier" && topActive && FireButton::crouchPressedBrown)) {
        clips().crossFade(crouchIdlePlayerAnim, 0.5f);
        return;
    }

    // While either soldier is zoomed the camera pivot gets no offset from backward or sideways
    // movement.
    const bool zoomed = FireButton::isZoomBrown || FireButton::isZoomGreen;
    // Needs both axes at exactly full, as when two direction keys are held down.
    if (ax == 1.0f && ay == 1.0f) {
        M *= forwardSpeed;
        RunForward();
        easeFieldOfView(60, true);
    } else if (ay > ax) {
        easeFieldOfView(60, true);
        if (stick.y > 0 || (editor && axisY > 0)) {
            // Speed follows the deflection: half a stick with a forwardSpeed of 4 gives 2 units
            // per second.
            M *= ay * forwardSpeed;
            RunForward();
        } else {
            M *= ay * backwardSpeed;
            // Moves the pivot's target back with the soldier: a stick pulled fully down gives
            // -0.75.
            if (!zoomed) T.z = (editor && axisY != 0) ? axisY : jy * 0.75f;
            RunBackward();
        }
    } else if (ay < ax) {
        easeFieldOfView(60, true);
        if (stick.x > 0 || (editor && axisX != 0))
            RunLeft();
        else
            RunRight();
        M *= ax * sidestepSpeed;
        // The offset goes against the movement, so a stick fully right asks for -0.5.
        if (!zoomed) T.x = (editor && axisX != 0) ? -axisX : jx * -0.5f;
        clips().crossFade(runPlayerForwAnim, 0.5f);
    } else {
        // At rest the view settles at 40 from either side, whereas movement widens it towards 60.
        easeFieldOfView(40, false);
        clips().crossFade(idlePlayerAnim, 0.2f);
    }

    const float dt = deltaTime();
    // Looked up once in start, but its absence is reported only when a move is due.
    if (!character) throw MissingReference("CharacterController");
    const Vec3 gravity = PhysicsWorld::of(world()).gravity();
    if (!character->isGrounded()) {
        // Fall speed builds up over the frames in the air. At gravity -9.8 and 0.02 s the first
        // such frame adds -0.196.
        velocity.y += gravity.y * dt;
        T.z = -0.25f * jumpSpeed;
        M.x *= inAirMultiplier;
        M.z *= inAirMultiplier;
    }
    // Gravity is also added as a plain speed, so there is a downward push even on the ground. With
    // that first -0.196 the sum is -9.996 units per second, about 0.2 units down in the frame.
    M = (M + velocity + gravity) * dt;
    character->move(M);
    // Asked again after the move, so the fall speed is cleared in the frame of landing and doesn't
    // carry into the next fall.
    if (character->isGrounded()) velocity = Vec3(0);

    Transform& pivot = cameraPivot->transform();
    Vec3 p = pivot.localPosition();
    // Eases x and z towards the offset chosen above, or back to zero when none was set; height
    // stays as it is. cameraVelocity has to persist between frames for the easing to stay smooth.
    pivot.setLocalPosition({smoothDamp(p.x, T.x, cameraVelocity.x, 0.3f, dt), p.y,
                            smoothDamp(p.z, T.z, cameraVelocity.z, 0.5f, dt)});
}

void PlayerRelativeControl::RunForward() { clips().crossFade(runPlayerAimForwAnim, 0.5f); }
void PlayerRelativeControl::RunBackward() { clips().crossFade(runPlayerAimBackAnim, 0.5f); }
// The sideways clips start at once, without the half-second blend of the forward and backward
// ones.
void PlayerRelativeControl::RunLeft() { clips().play(runPlayerAimLeftAnim); }
void PlayerRelativeControl::RunRight() { clips().play(runPlayerAimRightAnim); }

void PlayerRelativeControl::MissionFailed() { GameControllerNew::isGameOver = true; }

void PlayerRelativeControl::death() {
    // Raised for any soldier, including one with neither colour flag set.
    GameControllerNew::heroDied = true;
    auto followOn = [&] {
        Camera* cam = Camera::main(world());
        if (!cam) throw MissingReference("main camera");
        auto* follow = cam->object().getComponent<SmoothFollow>();
        if (!follow) throw MissingReference("SmoothFollow of the main camera");
        follow->setEnabled(true);
    };
    auto colliderOff = [&] {
        auto* col = ThirdPerson->getComponent<Collider>();
        if (!col) throw MissingReference("collider of ThirdPerson");
        col->setEnabled(false);
    };
    if (iAmGreen) {
        // The green soldier's own model acts out the death, so it must stay active.
        clips().crossFade(deathAnim, 0.5f);
        colliderOff();
        followOn();
    } else if (iAmBrown) {
        colliderOff();
        // The brown soldier's model is swapped for a ragdoll. The character controller and the
        // fake collider go as well, so that neither stays in the ragdoll's way.
        ThirdPerson->setActive(false);
        if (character) character->setEnabled(false);
        brownSoldierRagdoll->setActive(true);
        brownSoldierFakeCollider->setActive(false);
        followOn();
    }
    // allowDeathAudio lets the sound through once, although this method runs frame after frame;
    // start arms it again.
    if ((iAmGreen || iAmBrown) && allowDeathAudio && service<Settings>().getString("SoundOn", "") == "True") {
        auto* source = object().getComponent<AudioSource>();
        if (!source) throw MissingReference("AudioSource");
        source->playOneShot(DeathAudio, 2.0f);
        allowDeathAudio = false;
    }
    // Requested anew on each call. The extra calls do no harm because MissionFailed just sets a
    // flag.
    invoke("MissionFailed", 3.0f);
}

} // namespace game

// PlayerRelativeControl: moves the soldier under control. Turns the joystick into a walk
// relative to the soldier's facing, picks the run, aim, idle or crouch clip, eases the camera's
// field of view and pivot, applies gravity, and plays the death when the soldier's health is gone.
#pragma once
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Assets.h"
#include "platform/core/Script.h"
#include "squad/controls/Joystick.h"

namespace platform {
class CharacterController;
}

namespace game {

using namespace platform;

class PlayerRelativeControl : public Script {
public:
    Ref<Joystick> moveJoystick;
    Ref<SceneObject> cameraPivot;
    float forwardSpeed = 4;
    float backwardSpeed = 1;
    float sidestepSpeed = 1;
    float jumpSpeed = 8;
    float inAirMultiplier = 0.25f;
    Vec3 cameraVelocity{0};
    Vec3 velocity{0};
    ClipRef runPlayerForwAnim;
    ClipRef runPlayerBackAnim;
    ClipRef runPlayerAimForwAnim;
    ClipRef runPlayerAimBackAnim;
    ClipRef runPlayerAimRightAnim;
    ClipRef runPlayerAimLeftAnim;
    ClipRef idlePlayerAnim;
    ClipRef shootFrontPlayerAnim;
    ClipRef deathAnim;
    ClipRef crouchIdlePlayerAnim;
    Ref<SceneObject> ThirdPerson;
    bool iAmGreen = false;
    bool iAmBrown = false;
    Ref<SceneObject> brownSoldierRagdoll;
    Ref<SceneObject> brownSoldierFakeCollider;
    AudioClipRef DeathAudio;
    bool allowDeathAudio = true;
    float KillingHealth = 0;
    Ref<SceneObject> bgMusic;

    static void describe(ScriptType<PlayerRelativeControl>& t);

    void start() override;
    void update() override;

    void RunForward();
    void RunBackward();
    void RunLeft();
    void RunRight();
    void MissionFailed();

private:
    ClipPlayer& clips();
    void easeFieldOfView(float target, bool onlyBelow);
    void death();
    Transform* thisTransform = nullptr;
    CharacterController* character = nullptr;
};

} // namespace game

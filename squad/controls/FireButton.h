// FireButton: the fire and crouch buttons of one soldier, drawn and read in each GUI pass, and
// the class-wide control flags the other soldier scripts read (fire held, crouch, zoom, crouch
// offered). One shot is resolved by checkHit (FireButtonShot.cpp).
#pragma once
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Assets.h"
#include "platform/core/Script.h"
#include "platform/gui/GuiStyle.h"
#include "platform/physics/PhysicsWorld.h"

namespace game {

using namespace platform;

class FireButton : public Script {
public:
    static inline float MAX_HEALTH = 1000;
    static inline bool fireSelected = false;
    static inline bool crouchPressedGreen = false;
    static inline bool crouchPressedBrown = false;
    static inline bool isZoomBrown = false;
    static inline bool isZoomGreen = false;
    static inline bool letItCrouchGreen = false;
    static inline bool letItCrouchBrown = false;

    TextureRef FireTexture;
    bool istexFire = true;
    Rect rectFire{0, 0, 0, 0};
    ClipRef shootFrontPlayerAnim;
    float native_width = 1280;
    float native_height = 800;
    Ref<SceneObject> muzzelFlash;
    bool startFireSound = true;
    Ref<SceneObject> ThirdPerson;
    TextureRef crouchBtnTex;
    GuiSkin myGUISkin;

    // Shot resolution.
    TemplateRef prefebBlood;
    TemplateRef prefebDirt;
    AudioClipRef metalSound;
    AudioClipRef FireSound;
    int enemyPower = 10;
    TemplateRef prefebMetal;
    TemplateRef prefebConcrete;
    TemplateRef dyingEnemyPrefab;

    static void describe(ScriptType<FireButton>& t);

    void start() override;
    void update() override;
    void onGui(Gui& gui) override;
    // Hidden while a finger holds it (pause, level end): the shot ends with it.
    void onDisable() override;

    void checkHit();
    void StartSoundAgain();

    // The resting fire button (GUI pixels): the frame its pieces are placed by in the player's layout.
    static Rect fireFrame(float W, float H);

private:
    // The game controller's crouch button (B) went down this frame.
    bool padCrouch();
    void spawnEffect(const TemplateRef& t, Vec3 at, float life);
    void drawCrouchButton(Gui& gui, bool editor);
    ClipPlayer& thirdPersonClips();
    RaycastHit hit;
};

// Shows or hides an object and everything under it.
void setActiveRecursively(SceneObject& o, bool active);
// The stored setting "SoundOn" is exactly "True".
bool soundOn(World& w);

} // namespace game

// Gun: the player's rifle. Fires bullets (RifleBullet) from the camera's centre, zooms the
// scope between the open and the scoped field of view, sways while scoped (Left Shift holds
// the breath for a while), pauses between shots to reload, and switches between its rifles
// with Q. Keeps the mission's bullet count and shows it on `bulletLbl`.
//
// Input: the HUD's fire button calls `Fire`; in the window a left-mouse click outside the
// HUD fires, the right mouse button toggles the scope and the wheel sets its zoom.
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class Camera;
class UiLabel;
class Rifle;
class RifleBullet;
class BulletCamera;

class Gun : public Component {
public:
    // The mission's bullets, for the whole game (the mission rules set and raise it). One
    // shot takes one; with none left the rifle does not fire, so it never goes below 0.
    static inline int32_t totalBullets = 0;
    // Set by the game: whether its mission lets the rifle fire now (not paused, lost or won).
    // Null lets it fire whenever it has bullets.
    static inline bool (*fireAllowed)() = nullptr;

    // Designer fields.
    Ref<Camera> camera;          // the gun's camera; the main camera when empty
    Ref<UiLabel> bulletLbl;      // "0" followed by totalBullets, every frame and after a shot
    Ref<SceneObject> ZoomInButton, ZoomOutButton;
    Ref<SceneObject> ZoomOuter;  // the scope overlay, shown only while zoomed
    std::vector<Ref<Rifle>> rifles; // Q switches to the next one
    Ref<BulletCamera> bulletCamera; // follows shots that will hit a target; may be empty
    float normalFieldOfView = 60;
    float zoomFieldOfView = 5;   // at full zoom scale
    float wheelStep = 0.1f;      // zoom scale per wheel notch
    float breathTime = 4;        // seconds the breath can be held
    float breathRecovery = 0.5f; // seconds of breath regained per second of breathing
    int32_t startBullets = -1;   // sets totalBullets when the gun starts; -1 leaves it alone

    // State, readable by queries.
    bool zoomed = false;
    float zoomScale = 0;         // 0 open .. 1 full zoom; ZoomIn sets 1
    int currentRifle = 0;
    float breath = 0;            // seconds of breath left (starts full)
    bool holdingBreath = false;
    int shotsFired = 0;
    // Where the last shot landed, and on what ("" while it flies or when it hit nothing).
    Vec3 lastImpact{0};
    std::string lastImpactObject;
    float lastFlightTime = 0; // seconds from the muzzle to the impact

    static void describe(ScriptType<Gun>& t);

    void start() override;
    void update() override;

    // The scope (HUD buttons bind to these).
    void ZoomIn();
    void ZoomOut();
    // One shot, if the rifle is ready, has bullets and the mission allows it.
    void Fire();
    // To the next rifle (Q).
    void SwitchRifle();

    Rifle* rifle() const;
    Camera* gunCamera() const;
    // Seconds until the current rifle may fire again.
    float reloadLeft() const;
    // Whether a shot would leave the rifle now.
    bool canFire() const;
    // The scope's sway offset now, in degrees (yaw, pitch).
    Vec2 swayOffset() const;
    // A bullet of this gun struck something.
    void bulletLanded(const RifleBullet& b, float flightTime);
    // The bullet of the last shot, while it flies.
    RifleBullet* lastBullet() const;

private:
    void setFieldOfView();
    void writeLabel();
    void showZoomButtons();
    static constexpr float kClickSlop = 12; // pixels a click may move and still be a click
    float nextShotTime_ = 0;
    float reloadAt_ = 0;
    bool reloadPending_ = false;
    float swayTime_ = 0;
    int mouseFinger_ = -1;
    Vec2 mouseDownAt_{0};
    bool mouseDragged_ = false;
    Ref<RifleBullet> lastBullet_;
};

} // namespace platform

// BulletCamera: after a shot that is going to strike a target, the view rides along with the
// bullet in slow motion, watches the impact for a moment and hands back to the player's
// camera with the time scale at 1 again. How it rides is a preset: `presetIndex` picks one,
// -1 picks one at random for each shot.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

#include <string>
#include <vector>

namespace platform {

class Camera;
class RifleBullet;

struct BulletCameraPreset {
    std::string name;
    float distance = 1.5f;  // behind the bullet, metres
    float height = 0.3f;    // above its path
    float side = 0;         // degrees around the path (0 above, 90 to the right)
    float orbit = 0;        // degrees per second of real time the view circles the path
    float timeScale = 0.1f; // the game's speed while the bullet flies
    float fieldOfView = 40;
};

template <> struct FieldCodec<BulletCameraPreset> {
    static void read(const Json& j, BulletCameraPreset& v, LoadContext& c);
    static Json write(const BulletCameraPreset& v);
};

class BulletCamera : public Component {
public:
    std::vector<BulletCameraPreset> presets;
    int presetIndex = -1;      // -1: a random preset for each shot
    float holdTime = 1.2f;     // real seconds the impact is watched
    float minDistance = 20;    // shots at targets nearer than this are not followed
    float impactTimeScale = 0.25f; // the game's speed while the impact is watched
    Ref<Camera> view;          // the camera it drives (on this object when empty)
    std::vector<Ref<SceneObject>> hideWhileFollowing; // the HUD, the scope: out of the way of the ride

    // State, readable by queries.
    bool following = false;
    int activePreset = -1;

    static void describe(ScriptType<BulletCamera>& t);

    void awake() override;
    void lateUpdate() override;
    void onDestroy() override;

    // Starts riding along with the bullet; false when it is already busy or the shot is short.
    bool follow(RifleBullet& bullet, float targetDistance);
    // Back to the player's camera now, time scale 1.
    void finish();

    // The place and rotation of the view for a preset, given the bullet's place and flight
    // direction and the seconds the ride has lasted.
    static void viewFor(const BulletCameraPreset& p, Vec3 bullet, Vec3 direction, float seconds, Vec3& position,
                        Quat& rotation);

private:
    Camera* camera() const;
    Ref<RifleBullet> bullet_;
    Vec3 lastPosition_{0}, lastDirection_{0, 0, 1};
    float rideSeconds_ = 0;
    float holdLeft_ = 0;
    bool holding_ = false;
    std::vector<Ref<SceneObject>> hidden_; // what the ride hid, to show again
};

} // namespace platform

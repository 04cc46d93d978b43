// CameraPosition: keeps the squad camera clear of walls by sliding it along its local z (in
// when a wall is close, back out once every side has been clear for a while), and hides the
// soldier's model while the soldier under control looks through the scope.
#pragma once
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class CameraPosition : public Script {
public:
    // Closest the camera comes to the soldier, and farthest it backs out, in local z.
    static constexpr float kNearestZ = -0.5711418f;
    static constexpr float kFarthestZ = -2.780322f;
    static constexpr float kStepIn = 0.18f;
    static constexpr float kStepOut = 0.15f;
    // A wall closer than this pulls the camera in; backing out needs every side beyond kClear.
    static constexpr float kTooClose = 2.5f;
    static constexpr float kClear = 3.5f;
    static constexpr float kBackingDelay = 10.0f;
    static constexpr float kRayLift = 0.3f;

    Vec3 targetDir{0};
    float hitDistBack = 0;
    float hitDistRight = 0;
    float hitDistLeft = 0;
    float hitDistRightBack = 0;
    float hitDistLeftBack = 0;
    Ref<SceneObject> showSoldier;
    bool allowToCheckBacking = false;

    static void describe(ScriptType<CameraPosition>& t);

    void update() override;

    void allowToCheckBackingTrue();

private:
    void probe();
    void keepDistance();
    void scopeView();
    void setNearClip(float d);
    bool warnedNoPhysics_ = false;
};

} // namespace game

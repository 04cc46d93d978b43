#include "squad/controls/CameraPosition.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "squad/controls/FireButton.h"
#include "squad/health/PlayerHealth.h"

namespace game {

void CameraPosition::describe(ScriptType<CameraPosition>& t) {
    t.field("targetDir", &CameraPosition::targetDir)
        .field("hitDistBack", &CameraPosition::hitDistBack)
        .field("hitDistRight", &CameraPosition::hitDistRight)
        .field("hitDistLeft", &CameraPosition::hitDistLeft)
        .field("hitDistRightBack", &CameraPosition::hitDistRightBack)
        .field("hitDistLeftBack", &CameraPosition::hitDistLeftBack)
        .field("showSoldier", &CameraPosition::showSoldier)
        .field("allowToCheckBacking", &CameraPosition::allowToCheckBacking)
        .method("allowToCheckBackingTrue", &CameraPosition::allowToCheckBackingTrue);
}

void CameraPosition::update() {
    probe();
    keepDistance();
    scopeView();
}

void CameraPosition::allowToCheckBackingTrue() {
    allowToCheckBacking = true;
}

void CameraPosition::probe() {
    const Transform& t = transform();
    targetDir = -t.forward();
    PhysicsWorld* physics = PhysicsWorld::find(world());
    if (!physics) {
        // Without physics nothing is ever hit, so the distances keep what they had.
        if (!warnedNoPhysics_) log("CameraPosition: no physics world, the camera rays hit nothing");
        warnedNoPhysics_ = true;
        return;
    }
    const Vec3 origin = t.position() + Vec3(0, kRayLift, 0);
    const Vec3 right = t.right();
    const Vec3 left = -right;
    // The last two are not the camera's diagonals: a fixed (50, 0, +-50) swamps the camera's
    // own axis, so they look along the world's (+x, +z) and (+x, -z) diagonals.
    const Vec3 dirs[5] = {targetDir, right, left, left + Vec3(50, 0, 50), targetDir + Vec3(50, 0, -50)};
    float* dists[5] = {&hitDistBack, &hitDistRight, &hitDistLeft, &hitDistRightBack, &hitDistLeftBack};
    RaycastHit hit;
    for (int i = 0; i < 5; ++i)
        if (physics->raycast(origin, dirs[i], hit)) *dists[i] = hit.distance;
}

void CameraPosition::keepDistance() {
    const float d[5] = {hitDistBack, hitDistRight, hitDistLeft, hitDistRightBack, hitDistLeftBack};
    bool anyClose = false, allClear = true;
    for (float x : d) {
        anyClose = anyClose || x < kTooClose;
        allClear = allClear && x > kClear;
    }
    Transform& t = transform();
    Vec3 p = t.localPosition();
    if (anyClose) {
        allowToCheckBacking = false;
        // One more pending call every such frame; the last of them decides when backing resumes.
        invoke("allowToCheckBackingTrue", kBackingDelay);
        if (p.z < kNearestZ) {
            p.z += kStepIn;
            t.setLocalPosition(p);
        }
    } else if (allClear && allowToCheckBacking && p.z > kFarthestZ) {
        p.z -= kStepOut;
        t.setLocalPosition(p);
    }
}

void CameraPosition::setNearClip(float d) {
    auto* cam = object().getComponent<Camera>();
    if (!cam) throw MissingReference("Camera on the camera object");
    cam->nearClipPlane = d;
}

void CameraPosition::scopeView() {
    if (find("Third Person Control (Brown)")) {
        const bool alive = PlayerHealthBrown::myHealth > 0;
        if (!FireButton::isZoomBrown || !alive) {
            setNearClip(0.1f);
            // A dead Brown's model is left alone: it is replaced by a ragdoll.
            if (!alive) return;
            showSoldier->setActive(true);
            return;
        }
    } else if (find("Third Person Control (Green)")) {
        if (!FireButton::isZoomGreen || PlayerHealthGreen::myHealth <= 0) {
            setNearClip(0.1f);
            showSoldier->setActive(true);
            return;
        }
    } else {
        return;
    }
    showSoldier->setActive(false);
}

} // namespace game

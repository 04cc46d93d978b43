// A world with physics, clip playback and the camera/stance scripts registered, with helpers to
// put walls and soldiers in it. Clears the class-wide flags these scripts read before each test.
#pragma once
#include "platform/anim/Animation.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Script.h"
#include "platform/core/World.h"
#include "platform/gui/GuiTypes.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTypes.h"
#include "squad/controls/CameraStanceTypes.h"
#include "squad/controls/FireButton.h"
#include "squad/health/PlayerHealth.h"

#include <gtest/gtest.h>

#include <string>

namespace game::test {

using namespace platform;

class CameraStanceTest : public ::testing::Test {
protected:
    static constexpr float kDt = 0.02f; // 50 frames a second

    CameraStanceTest() : w(reg), phys(w), anim(w) {
        registerRenderTypes(reg);
        registerPhysicsTypes(reg);
        registerAnimTypes(reg);
        registerGuiTypes(reg);
        registerCameraStanceScripts(reg);
        w.addService(phys);
        w.addService(anim);
        FireButton::isZoomGreen = FireButton::isZoomBrown = false;
        FireButton::crouchPressedGreen = FireButton::crouchPressedBrown = false;
        PlayerHealthGreen::myHealth = PlayerHealthBrown::myHealth = 1000;
    }
    // The scripts and colliders go while the services they talk to are still there.
    ~CameraStanceTest() override { w.clearScene(); }

    SceneObject& box(const std::string& name, Vec3 pos, Vec3 size) {
        SceneObject& o = w.createObject(name);
        o.transform().setPosition(pos);
        o.addComponent<BoxCollider>().setSize(size);
        return o;
    }
    // Four tall walls `half` units from `centre` on each side.
    void room(Vec3 centre, float half) {
        box("WallN", centre + Vec3(0, 0, half + 0.5f), {2 * half + 2, 20, 1});
        box("WallS", centre + Vec3(0, 0, -half - 0.5f), {2 * half + 2, 20, 1});
        box("WallE", centre + Vec3(half + 0.5f, 0, 0), {1, 20, 2 * half + 2});
        box("WallW", centre + Vec3(-half - 0.5f, 0, 0), {1, 20, 2 * half + 2});
    }
    SceneObject& mainCamera(Vec3 pos, SceneObject* parent = nullptr) {
        SceneObject& o = w.createObject("Main Camera", parent);
        o.setTag("MainCamera");
        o.transform().setPosition(pos);
        o.addComponent<Camera>();
        return o;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            w.step(kDt);
    }

    Registry reg;
    World w;
    PhysicsWorld phys;
    Animation anim;
};

} // namespace game::test

// A world with physics, the kits and the sniper scripts, and targets built in code.
#pragma once
#include "platform/anim/Animator.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/gui/UiLabel.h"
#include "platform/kits/KitTypes.h"
#include "platform/kits/RifleBullet.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "sniper/HudController.h"
#include "sniper/SniperScripts.h"
#include "sniper/Status.h"

#include <gtest/gtest.h>

namespace game::test {

using namespace platform;

// Members are built in the order they are declared, so the registry comes before the world, the
// world before its physics, and both labels are created in a world that already exists.
struct SniperWorld {
    Registry reg;
    World w{reg};
    PhysicsWorld phys{w};
    UiLabel& hits;
    UiLabel& heads;

    SniperWorld()
        : hits(w.createObject("HitsLabel").addComponent<UiLabel>()),
          heads(w.createObject("HeadLabel").addComponent<UiLabel>()) {
        registerPhysicsTypes(reg);
        registerAnimTypes(reg);
        registerKitTypes(reg);
        registerSniperScripts(reg);
        w.addService(phys);
        // These are statics of HudController and outlive a single world, so each new SniperWorld
        // clears what the test before it left behind in the same process.
        HudController::pauseBool = HudController::gameOverBool = HudController::gameWinBool = false;
        HudController::TotalHeadShots = 0;
    }

    // A target: Status on the root with its animator and audio, a head child.
    struct Target {
        SceneObject& root;
        Status& status;
        Animator& anim;
        SceneObject& head;
    };
    Target target(const std::string& name, Vec3 at = Vec3(0, 0.26f, 0)) {
        SceneObject& root = w.createObject(name);
        root.transform().setPosition(at);
        root.addComponent<AudioSource>().playOnAwake = false;
        auto& anim = root.addComponent<Animator>();
        anim.parameters = {{"injured", ParameterType::Bool, 0}, {"die", ParameterType::Bool, 0},
                           {"fire_standing", ParameterType::Bool, 0}};
        auto& st = root.addComponent<Status>();
        st.hitsound = {AudioClipRef{"sounds/flesh_hit.wav"}};
        st.bodyLabl = Ref<UiLabel>(hits);
        st.EnemyBody = Ref<Animator>(anim);
        SceneObject& head = w.createObject("Head", &root);
        head.transform().setLocalPosition({0, 1.7f, 0});
        head.addComponent<SphereCollider>().setRadius(0.15f);
        // The result holds references into the world, so a test that waits for a body to be
        // removed watches it through a Ref instead of reading these afterwards.
        return {root, st, anim, head};
    }
    void run(float seconds, double dt = 1.0 / 60) {
        // Rounding to the nearest whole step keeps float error from costing one: 0.05 s gives 3
        // steps of 1/60 s, and 4.9 s gives 294.
        for (int i = 0, n = int(std::lround(seconds / dt)); i < n; ++i) w.step(dt);
    }
    size_t logCount(std::string_view s) { return w.log().count(s); }
};

} // namespace game::test

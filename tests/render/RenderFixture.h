// A tiny world with the render service for the render tests: a main camera looking down +z,
// scene settings, and helpers to add meshes and step frames.
#pragma once
#include "platform/core/Script.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"

#include <gtest/gtest.h>

#include <memory>

namespace platform::testing {

class RenderFixture : public ::testing::Test {
protected:
    RenderFixture() {
        registerRenderTypes(registry);
        world = std::make_unique<World>(registry);
        world->screen() = {320, 180};
        world->addService(settings);
        renderer = std::make_unique<Renderer>(*world);
        world->addService(*renderer);
        SceneObject& camObj = world->createObject("Main Camera");
        camObj.setTag("MainCamera");
        camera = &camObj.addComponent<Camera>();
    }
    ~RenderFixture() override {
        world->removeService(*renderer);
        world.reset();
        renderer.reset();
    }

    // Offscreen GL, or skip the test where the machine has none.
    void needGl() {
        std::string why;
        if (!renderer->startOffscreen(&why)) GTEST_SKIP() << why;
    }

    MeshRenderer& addMesh(const std::string& name, const std::string& mesh, Vec3 pos, Color color = {}) {
        SceneObject& o = world->createObject(name);
        o.transform().setPosition(pos);
        auto& r = o.addComponent<MeshRenderer>();
        r.mesh.path = mesh;
        r.material.color = color;
        return r;
    }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) world->step(1.0f / 60.0f);
    }

    Registry registry;
    RenderSettings settings;
    std::unique_ptr<World> world;
    std::unique_ptr<Renderer> renderer;
    Camera* camera = nullptr;
};

} // namespace platform::testing

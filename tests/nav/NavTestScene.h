// A tiny level built in code: a world with the nav service, boxes as nav surfaces.
#pragma once
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSettings.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavTypes.h"
#include "platform/nav/NavWorld.h"

#include <string>

namespace platform::test {

struct NavScene {
    Registry reg;
    World w{reg};
    NavWorld nav{w};

    NavScene() {
        registerNavTypes(reg);
        w.addService(nav);
    }

    SceneObject& box(const std::string& name, Vec3 centre, Vec3 size, bool walkable) {
        SceneObject& o = w.createObject(name);
        o.transform().setPosition(centre);
        o.transform().setLocalScale(size);
        o.addComponent<NavSurface>().walkable = walkable;
        return o;
    }
    // 20 x 20 m ground, top at y = 0.
    SceneObject& floor(float size = 20) { return box("Floor", {0, -0.1f, 0}, {size, 0.2f, size}, true); }

    NavAgent& agent(Vec3 at, const std::string& name = "Walker") {
        SceneObject& o = w.createObject(name);
        o.transform().setPosition(at);
        return o.addComponent<NavAgent>();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            w.step(1 / 60.0f);
    }
};

} // namespace platform::test

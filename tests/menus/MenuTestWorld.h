// A headless engine with the menu scripts registered, a fresh settings folder, a fixed frame
// time and helpers to build small scenes in code.
#pragma once
#include "platform/core/SceneObject.h"
#include "platform/gui/Gui.h"
#include "platform/runtime/Engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace menus_test {

using namespace platform;

struct TempDir {
    TempDir();
    ~TempDir();
    std::string path;
};

class MenuTestWorld {
public:
    explicit MenuTestWorld(int width = 1920, int height = 1080, std::string contentDir = SQUAD_CONTENT_DIR);

    World& world() { return engine_->world(); }
    Gui& gui() { return engine_->gui(); }
    Engine& engine() { return *engine_; }
    float dt = 0.02f;

    SceneObject& object(const std::string& name) { return world().createObject(name); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine_->step(dt);
    }
    // Runs frames until game time has reached `t` (within half a frame).
    void until(float t) {
        while (world().time() + dt * 0.5f < t)
            engine_->step(dt);
    }
    size_t logCount(const std::string& text) { return world().log().count(text); }

private:
    TempDir data_;
    std::unique_ptr<Engine> engine_;
};

} // namespace menus_test

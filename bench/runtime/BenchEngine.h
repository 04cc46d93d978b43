// Engine options of the runtime benchmarks: the game's content, a throw-away settings folder.
#pragma once
#include "app/GameTypes.h"
#include "platform/core/Script.h"
#include "platform/runtime/Engine.h"

#include <filesystem>
#include <memory>

inline platform::EngineOptions benchEngineOptions(platform::RunMode mode = platform::RunMode::Headless,
                                                  int width = 1920, int height = 1080) {
    platform::EngineOptions o;
    o.contentDir = SQUAD_CONTENT_DIR;
    o.dataDir = (std::filesystem::temp_directory_path() / "squadsniper-bench").string();
    o.mode = mode;
    o.width = width;
    o.height = height;
    return o;
}

// The baseline of the frame benchmarks: an engine holding as many objects as `scene` has, each
// with a script whose update does nothing, run for a second so that its first frames are done.
struct BenchIdleScript : platform::Script {
    void update() override {}
};

inline std::unique_ptr<platform::Engine> idleEngineLike(const char* scene) {
    size_t objects = 0;
    {
        platform::Engine probe(benchEngineOptions(), squad::registerGameTypes);
        probe.loadScene(scene);
        objects = probe.world().objectCount();
    }
    auto engine = std::make_unique<platform::Engine>(benchEngineOptions(), [](platform::Registry& r) {
        squad::registerGameTypes(r);
        r.add<BenchIdleScript>("Idle");
    });
    for (size_t i = 0; i < objects; ++i) engine->world().createObject("Object").addComponent<BenchIdleScript>();
    for (int i = 0; i < 60; ++i) engine->step(1.0f / 60);
    return engine;
}

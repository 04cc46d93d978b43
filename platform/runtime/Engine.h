// Engine: one game instance with every platform service wired in the frame order, for the
// runner, the window and the tests. The game registers its scripts through `registry()` before
// the first scene loads.
#pragma once
#include "platform/core/World.h"
#include "platform/runtime/Queries.h"
#include "platform/scene/SceneLoader.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class Animation;
class AudioEngine;

enum class RunMode { Headless, Pictures, Window };

struct EngineOptions {
    std::string contentDir;
    std::string dataDir; // stored settings; empty = $XDG_DATA_HOME/squadsniper
    int width = 1920;
    int height = 1080;
    uint64_t seed = 1;
    RunMode mode = RunMode::Headless;
    bool editorControls = false;
};

// Registers the platform's own component types.
void registerPlatformTypes(Registry& r);

class Engine {
public:
    explicit Engine(EngineOptions options, const std::function<void(Registry&)>& registerGame = {});
    ~Engine();

    Registry& registry() { return registry_; }
    World& world() { return *world_; }
    SceneLoader& scenes() { return *loader_; }
    Queries& queries() { return *queries_; }
    const EngineOptions& options() const { return options_; }

    // Loads at once (start-up). Throws LoadError.
    void loadScene(const std::string& nameOrIndex);
    void step(float dt) { world_->step(dt); }
    void resize(int w, int h);

    // Renders the current frame to a PNG file. Throws std::runtime_error when pictures are off.
    void screenshot(const std::string& path);

    // Writes a stored setting from a typed JSON value {"string": ...} / {"int": ...} / {"float": ...}.
    // Returns false when the value is not one of those.
    bool writeSetting(const std::string& key, const Json& typed);

private:
    EngineOptions options_;
    Registry registry_;
    std::unique_ptr<World> world_;
    std::unique_ptr<SceneLoader> loader_;
    std::unique_ptr<Queries> queries_;
    // Services, in the order they join the frame.
    std::unique_ptr<Animation> animation_;
    std::unique_ptr<AudioEngine> audio_;
};

} // namespace platform

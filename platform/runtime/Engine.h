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
class NavWorld;
class PhysicsWorld;
class AudioEngine;
class RenderSettings;
class Renderer;
class Resources;
class Gui;
class GuiRenderer;
class Settings;
class PlayerOptions;
class Vibration;
class DesktopHost;
class DesktopActivity;
class HostActivity;
class DesktopAdNetwork;
class Window;
class GuiDrawList;
class HostActivity;
struct HostConfig;

enum class RunMode { Headless, Pictures, Window };

struct EngineOptions {
    std::string contentDir;
    std::string dataDir; // stored settings; empty = $XDG_DATA_HOME/squadsniper
    std::string navCacheDir; // built nav meshes kept between runs; empty = $XDG_CACHE_HOME/squadsniper/navmesh
    // Nav meshes made when the game was built, read through the content reader; empty: none
    // (every level's mesh is built on its first run, then kept in the cache folder).
    std::string shippedNavDir;
    int width = 1920;
    int height = 1080;
    uint64_t seed = 1;
    RunMode mode = RunMode::Headless;
    bool editorControls = false;
    // The host activity the game talks to, when the platform has its own (Android: the JNI
    // host); empty: the desktop one.
    std::function<std::unique_ptr<HostActivity>(World&, const HostConfig&)> hostActivity;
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

    // Window mode: opens the game window and draws into it. False (with `error`) when no window
    // or GL context can be had.
    bool openWindow(const std::string& title, bool fullscreen, std::string* error);
    // Window mode: reads the window's events into the input; false when the window closes.
    bool pumpEvents();
    // Window mode: shows the frame just drawn.
    void present();
    // Pictures: starts offscreen rendering. False (with `error`) when no GL can be had.
    bool startPictures(std::string* error);
    bool drawing() const { return drawing_; }

    // Saves what must survive the process (stored settings).
    void flush();

    Renderer& renderer() { return *renderer_; }
    Gui& gui() { return *gui_; }
    Settings& settings() { return *settings_; }
    // The desktop host (recording, placeholder screens); the scenario steps and queries use it.
    DesktopActivity& hostActivity() { return *activity_; }
    // Puts another host activity in its place for the game (the phone's JniHost); the caller
    // keeps it alive for the engine's life. Messages then come from that host.
    void useHostActivity(HostActivity& host);
    DesktopAdNetwork& adNetwork() { return *adNetwork_; }

    // Loads at once (start-up). Throws LoadError.
    void loadScene(const std::string& nameOrIndex);
    // One frame. While the desktop host's ad screen is up the game waits, as on the phone, and
    // the frame goes to that screen.
    void step(float dt);
    void resize(int w, int h);

    // Renders the current frame to a PNG file. Throws std::runtime_error when pictures are off.
    void screenshot(const std::string& path);

    // Writes a stored setting from a typed JSON value {"string": ...} / {"int": ...} / {"float": ...}.
    // Returns false when the value is not one of those.
    bool writeSetting(const std::string& key, const Json& typed);

private:
    // Once a GL context exists: the GUI drawn over the 3D view.
    void startDrawing();

    EngineOptions options_;
    Registry registry_;
    std::unique_ptr<World> world_;
    std::unique_ptr<SceneLoader> loader_;
    std::unique_ptr<Queries> queries_;
    // Services, in the order they join the frame.
    class SceneSettingsHook;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<NavWorld> nav_;
    std::unique_ptr<Animation> animation_;
    std::unique_ptr<RenderSettings> renderSettings_;
    std::unique_ptr<SceneSettingsHook> sceneSettingsHook_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Gui> gui_;
    std::unique_ptr<AudioEngine> audio_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<PlayerOptions> playerOptions_;
    std::unique_ptr<Vibration> vibration_;
    std::unique_ptr<DesktopHost> host_;
    std::unique_ptr<DesktopActivity> activity_;
    std::unique_ptr<HostActivity> platformActivity_; // EngineOptions::hostActivity's, when given
    std::unique_ptr<DesktopAdNetwork> adNetwork_;
    // Only with pictures or a window; the renderer goes before the window (its GL objects live
    // in the window's context).
    std::unique_ptr<Window> window_;
    std::unique_ptr<GuiRenderer> guiRenderer_;
    bool drawing_ = false;
    std::unique_ptr<GuiDrawList> placeholder_;
};

} // namespace platform

#include "platform/runtime/Engine.h"

#include "platform/anim/Animation.h"
#include "platform/audio/AudioEngine.h"
#include "platform/core/ContentFiles.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GuiRenderer.h"
#include "platform/gui/GuiTypes.h"
#include "platform/gui/UiLayer.h"
#include "platform/gui/UiWidget.h"
#include "platform/host/AdNetwork.h"
#include "platform/host/DesktopActivity.h"
#include "platform/host/DesktopHost.h"
#include "platform/kits/KitTypes.h"
#include "platform/nav/NavTypes.h"
#include "platform/nav/NavGeometrySource.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"
#include "platform/render/Resources.h"
#include "platform/kits/Vibration.h"
#include "platform/runtime/HostPlaceholders.h"
#include "platform/settings/PlayerOptions.h"
#include "platform/settings/Settings.h"
#include "platform/window/Window.h"

#include <cctype>
#include <charconv>
#include <optional>

namespace platform {

namespace {
// A configuration file under content/config. One that is not there leaves its service without
// a configuration (one log line; the test worlds' small content folders have none). One that is
// there must be whole: a damaged file is a LoadError naming the file and the place, which stops
// the start-up.
template <class Config>
std::optional<Config> readConfig(World& w, const char* file, Config (*load)(const std::string&)) {
    const std::string path = w.contentPath(file);
    if (!contentFileExists(path)) {
        w.log().write("Config: no " + path + "; its service stays off");
        return std::nullopt;
    }
    return load(path);
}
} // namespace

void registerPlatformTypes(Registry& r) {
    registerPhysicsTypes(r);
    registerRenderTypes(r); // cameras too
    registerAnimTypes(r);
    registerAudioTypes(r);
    registerGuiTypes(r);
    registerHostTypes(r);
    registerNavTypes(r);
    registerKitTypes(r);
}

// Hands a freshly loaded scene's "settings" block to the services that read it.
class Engine::SceneSettingsHook : public Service {
public:
    SceneSettingsHook(World& w, RenderSettings& rs) : world_(w), rs_(rs) {}
    void sceneLoaded() override {
        rs_.reset();
        try {
            rs_.read(world_.sceneSettings(), "scene \"" + world_.sceneName() + "\" at /settings");
        } catch (const LoadError& e) {
            world_.log().write(std::string("LoadError: ") + e.what());
        }
    }

private:
    World& world_;
    RenderSettings& rs_;
};

Engine::Engine(EngineOptions options, const std::function<void(Registry&)>& registerGame)
    : options_(std::move(options)) {
    registerPlatformTypes(registry_);
    if (registerGame) registerGame(registry_);
    world_ = std::make_unique<World>(registry_);
    world_->random().seed(options_.seed);
    world_->screen() = {options_.width, options_.height};
    loader_ = std::make_unique<SceneLoader>(options_.contentDir);
    loader_->attach(*world_);
    queries_ = std::make_unique<Queries>(*world_);

    World& w = *world_;
    w.setEditorControls(options_.editorControls);
    // Read before any service starts, so a damaged one stops the start-up with nothing to undo.
    std::optional<HostConfig> hostConfig = readConfig(w, kHostConfigFile, &loadHostConfig);
    std::optional<AdNetworkConfig> adConfig = readConfig(w, kAdNetworkConfigFile, &loadAdNetworkConfig);
    physics_ = std::make_unique<PhysicsWorld>(w);
    w.addService(*physics_);
    nav_ = std::make_unique<NavWorld>(w);
    // Static colliders marked walkable are the ground; the other static ones are obstacles.
    nav_->addSource(std::make_unique<ComponentGeometrySource<Collider>>(
        [](const Collider& c) { return c.isStatic() && !c.isTrigger(); }));
    // Built meshes kept between runs; the game's own levels come with theirs.
    nav_->setStore(std::make_unique<NavMeshStore>(options_.navCacheDir.empty() ? NavMeshStore::defaultDir()
                                                                               : std::filesystem::path(options_.navCacheDir)));
    nav_->setShippedDir(options_.shippedNavDir);
    w.addService(*nav_);
    animation_ = std::make_unique<Animation>(w, options_.contentDir);
    w.addService(*animation_);
    renderSettings_ = std::make_unique<RenderSettings>();
    w.addService(*renderSettings_);
    sceneSettingsHook_ = std::make_unique<SceneSettingsHook>(w, *renderSettings_);
    w.addService(*sceneSettingsHook_);
    renderer_ = std::make_unique<Renderer>(w);
    renderer_->setContentDir(options_.contentDir);
    w.addService(*renderer_);
    resources_ = std::make_unique<Resources>(w, options_.contentDir);
    w.addService(*resources_);
    gui_ = std::make_unique<Gui>(w);
    gui_->setContentFolder(options_.contentDir);
    w.addService(*gui_);
    // Only a window plays sound; headless runs record what would have played.
    audio_ = std::make_unique<AudioEngine>(
        w, options_.mode == RunMode::Window ? AudioBackendKind::OpenAL : AudioBackendKind::Null, options_.contentDir);
    w.addService(*audio_);
    settings_ = std::make_unique<Settings>(w, options_.dataDir);
    w.addService(*settings_);
    playerOptions_ = std::make_unique<PlayerOptions>(w, *settings_);
    w.addService(*playerOptions_);
    vibration_ = std::make_unique<Vibration>(w);
    w.addService(*vibration_);
    host_ = std::make_unique<DesktopHost>(w, options_.mode == RunMode::Window ? HostMode::Window : HostMode::Headless);
    w.addService<Host>(*host_);
    // Without a host configuration the host calls fail into the log.
    if (!hostConfig) hostConfig.emplace();
    if (options_.hostActivity) platformActivity_ = options_.hostActivity(w, *hostConfig);
    activity_ = std::make_unique<DesktopActivity>(w, *host_, std::move(*hostConfig), options_.mode == RunMode::Window);
    // The desktop activity stays for its placeholders and queries, which a platform's own host
    // leaves unused.
    w.addService<HostActivity>(platformActivity_ ? *platformActivity_ : *activity_);
    adNetwork_ = std::make_unique<DesktopAdNetwork>(w, adConfig ? std::move(*adConfig) : AdNetworkConfig{});
    w.addService<AdNetwork>(*adNetwork_);

    queries_->addPrefix("audio", [this](const std::string& rest) {
        Json all = audio_->recordsJson();
        if (rest.empty()) return all;
        if (rest[0] != ':') throw QueryError("unknown query \"audio" + rest + "\"");
        // audio:NAME: what that object played
        Json mine = Json::array();
        for (auto& r : all)
            if (r.value("object", "") == rest.substr(1)) mine.push_back(r);
        return mine;
    });
    queries_->addPrefix("gui", [this](const std::string&) { return gui_->toJson(); });
    queries_->addPrefix("focus", [this](const std::string& rest) -> Json {
        // focus: the name of what the game controller's focus shows on (null when hidden);
        // focus.rect: its screen rectangle
        const FocusTarget t = gui_->widgets().focus().shownTarget();
        if (rest == ".rect") return t.valid() ? Json::array({t.rect.x, t.rect.y, t.rect.width, t.rect.height}) : Json();
        if (!rest.empty()) throw QueryError("unknown query \"focus" + rest + "\"");
        if (t.widget) return t.widget->object().name();
        if (t.owner) return t.owner->object().name() + "#" + std::to_string(t.index);
        return nullptr;
    });
    queries_->addPrefix("render", [this](const std::string& rest) {
        const RenderStats& s = renderer_->stats();
        Json all{{"drawCalls", s.drawCalls}, {"shadowDrawCalls", s.shadowDrawCalls}, {"instances", s.instances},
                 {"cameras", s.cameras}, {"samples", s.samples}, {"sceneWidth", s.sceneWidth},
                 {"sceneHeight", s.sceneHeight}};
        if (rest.empty()) return all;
        if (rest[0] != '.' || !all.contains(rest.substr(1))) throw QueryError("unknown query \"render" + rest + "\"");
        return all[rest.substr(1)];
    });
    queries_->addPrefix("settings:", [this](const std::string& key) { return settings_->value(key); });
    queries_->addPrefix("host", [this](const std::string& rest) {
        // host: every host call in order; host:METHOD: the calls of that method
        if (rest.empty()) return activity_->callsJson();
        if (rest[0] != ':') throw QueryError("unknown query \"host" + rest + "\"");
        return activity_->callsJson(rest.substr(1));
    });
    queries_->addPrefix("adNetwork", [this](const std::string&) { return adNetwork_->callsJson(); });
    queries_->addPrefix("host.screen", [this](const std::string&) -> Json {
        return DesktopActivity::showingName(activity_->showing());
    });
    queries_->addPrefix("host.activityIndicator", [this](const std::string&) {
        return Json{{"showing", host_->activityIndicator().isShowing()},
                    {"style", host_->activityIndicator().style() == IndicatorStyle::Large ? "large" : "small"}};
    });
}

void Engine::startDrawing() {
    // The GUI is drawn over the 3D view with the renderer's textures.
    guiRenderer_ = std::make_unique<GuiRenderer>(
        [this](const std::string& path, int* w, int* h) { return renderer_->texture(path, w, h); }, world_->log());
    guiRenderer_->setTexturesBottomUp(true); // the renderer's textures are uploaded for v up
    placeholder_ = std::make_unique<GuiDrawList>();
    renderer_->renderScale = [this] { return PlayerOptions::of(*world_).renderScale; };
    renderer_->drawOverlay = [this](int w, int h) {
        guiRenderer_->draw(*gui_, w, h);
        if (activity_->showing() != DesktopActivity::Showing::Nothing) {
            drawHostPlaceholder(*activity_, w, h, *placeholder_);
            guiRenderer_->drawList(*placeholder_, w, h);
        }
    };
    drawing_ = true;
}

bool Engine::startPictures(std::string* error) {
    if (!renderer_->startOffscreen(error)) return false;
    startDrawing();
    return true;
}

bool Engine::openWindow(const std::string& title, bool fullscreen, std::string* error) {
    window_ = std::make_unique<Window>();
    if (!window_->open(title, options_.width, options_.height, fullscreen, renderer_->quality().msaaSamples)) {
        if (error) *error = window_->error();
        window_.reset();
        return false;
    }
    world_->screen() = {window_->width(), window_->height()};
    if (!renderer_->useCurrentContext(error)) {
        window_.reset();
        return false;
    }
    startDrawing();
    return true;
}

bool Engine::pumpEvents() { return window_ && window_->pumpEvents(*world_); }

void Engine::present() {
    if (window_) window_->swap();
}

void Engine::flush() { settings_->flush(); }

Engine::~Engine() {
    // Scripts go before the services they use, the services before the World they work in
    // (last made, first gone), and GL objects before the window's context.
    world_->shutDown();
    settings_->flush();
    guiRenderer_.reset();
    adNetwork_.reset();
    platformActivity_.reset();
    activity_.reset();
    host_.reset();
    vibration_.reset();
    playerOptions_.reset();
    settings_.reset();
    audio_.reset();
    gui_.reset();
    resources_.reset();
    renderer_.reset();
    sceneSettingsHook_.reset();
    renderSettings_.reset();
    animation_.reset();
    nav_.reset();
    physics_.reset();
    world_.reset();
    window_.reset();
}

void Engine::loadScene(const std::string& s) {
    bool numeric = !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (!numeric) {
        world_->loadNow(s);
        return;
    }
    int index = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), index);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        throw LoadError("no scene with index " + s + " in " + options_.contentDir + "/scenes/build.json");
    world_->loadNow("", index);
}

void Engine::useHostActivity(HostActivity& host) {
    if (HostActivity* now = world_->findService<HostActivity>()) world_->removeService<HostActivity>(*now);
    world_->addService<HostActivity>(host);
}

void Engine::step(float dt) {
    // The squad's aim by the right stick follows the player's look sensitivity; a finger aims
    // where it is, whatever the sensitivity.
    world_->input().setPadAimScale(PlayerOptions::of(*world_).lookSensitivity);
    if (activity_->showing() == DesktopActivity::Showing::Nothing) {
        world_->step(dt);
        return;
    }
    // The game's frame waits; the ad screen takes the input and the picture.
    world_->input().setScreen(world_->screen().width, world_->screen().height);
    world_->input().beginFrame(toSeconds(world_->clock().unscaledTime()));
    activity_->screenStep(dt);
    if (window_ && drawing_) renderer_->render();
}

void Engine::resize(int w, int h) { world_->screen() = {w, h}; }

void Engine::screenshot(const std::string& path) {
    if (!drawing_) throw std::runtime_error("pictures are off (run with --pictures)");
    // Draw the frame as it stands now, so the picture matches the state the step left.
    renderer_->render();
    if (!renderer_->screenshot(path)) throw std::runtime_error("cannot write " + path);
}

bool Engine::writeSetting(const std::string& key, const Json& typed) {
    if (typed.contains("delete")) {
        settings_->deleteKey(key);
        return true;
    }
    return settings_->setTyped(key, typed);
}

} // namespace platform

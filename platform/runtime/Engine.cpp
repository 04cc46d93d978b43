#include "platform/runtime/Engine.h"

#include "platform/anim/Animation.h"
#include "platform/audio/AudioEngine.h"
#include "platform/render/Camera.h"

#include <cctype>

namespace platform {

void registerPlatformTypes(Registry& r) {
    registerCameraTypes(r);
    registerAnimTypes(r);
    registerAudioTypes(r);
}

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
    animation_ = std::make_unique<Animation>(w, options_.contentDir);
    w.addService(*animation_);
    // Only a window plays sound; headless runs record what would have played.
    audio_ = std::make_unique<AudioEngine>(
        w, options_.mode == RunMode::Window ? AudioBackendKind::OpenAL : AudioBackendKind::Null, options_.contentDir);
    w.addService(*audio_);
    queries_->addPrefix("audio", [this](const std::string&) { return audio_->recordsJson(); });
}

Engine::~Engine() {
    // Scripts go before the services they use.
    world_->clearScene();
    world_.reset();
}

void Engine::loadScene(const std::string& s) {
    bool numeric = !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (numeric)
        world_->loadNow("", std::stoi(s));
    else
        world_->loadNow(s);
}

void Engine::resize(int w, int h) { world_->screen() = {w, h}; }

void Engine::screenshot(const std::string& path) {
    (void)path;
    throw std::runtime_error("pictures are off (run with --pictures)");
}

bool Engine::writeSetting(const std::string& key, const Json& typed) {
    (void)key;
    (void)typed;
    return false;
}

} // namespace platform

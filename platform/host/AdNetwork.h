// AdNetwork: the ad network as the game's scripts see it: a session with an application key,
// modules loaded by location code, display ads by section identifier, and the module-failed
// event, always raised on the main thread (at the start of a frame). A handler belongs to the
// component that subscribed it and goes when that component is destroyed, so a script that is
// gone is never called. DesktopAdNetwork records every call and fails module loads when told to.
//
// The application keys, section identifiers and location codes of each script are
// configuration (content/config/adnetwork.json), checked when it is read:
//   { "failModuleLoads": false,
//     "clients": { "HelloLB": { "appKey": "<32 letters or digits>", "displaySection": "<9 digits>",
//                               "module": "inapp" }, ... } }
#pragma once
#include "platform/core/World.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

inline constexpr const char* kAdNetworkConfigFile = "config/adnetwork.json";

// The kinds of ad the network's display-ad call takes.
enum class AdFormat { Display };

struct AdClientConfig {
    std::string appKey;         // 32 letters or digits
    std::string displaySection; // nine decimal digits
    std::string module;         // location code; may be empty for a client that loads none
};

struct AdNetworkConfig {
    bool failModuleLoads = false;
    std::map<std::string, AdClientConfig, std::less<>> clients;
    // The client's values; throws MissingReference naming the client when it has none.
    const AdClientConfig& client(std::string_view name) const;
};

// Reads and checks the file. Throws LoadError naming the file and the JSON pointer.
AdNetworkConfig loadAdNetworkConfig(const std::string& path);

class AdNetwork : public Service {
public:
    explicit AdNetwork(World& world, AdNetworkConfig config) : world_(world), config_(std::move(config)) {}

    const AdNetworkConfig& config() const { return config_; }
    void setConfig(AdNetworkConfig c) { config_ = std::move(c); }

    virtual void startSession(std::string_view appKey) = 0;
    virtual void loadModule(std::string_view locationCode) = 0;
    virtual void initDisplayAd(std::string_view sectionId, AdFormat format) = 0;
    // Loads the initialised ad into the cache, then loads (shows) it.
    virtual void cacheAd() = 0;
    virtual void loadAd() = 0;

    // `handler` runs on each module failure while `owner` lives; each subscription adds one.
    void subscribeModuleFailed(Component& owner, std::function<void()> handler);
    size_t handlerCount() const { return handlers_.size(); }

    // Raised at the start of the next frame, once per failure.
    void moduleFailed() { ++pendingFailures_; }
    void frameStart() override;
    void componentRemoved(Component& c) override;

protected:
    World& world() { return world_; }

private:
    struct Handler {
        Component* owner;
        std::shared_ptr<Liveness> life;
        std::function<void()> fn;
    };
    World& world_;
    AdNetworkConfig config_;
    std::vector<Handler> handlers_;
    int pendingFailures_ = 0;
};

struct AdNetworkCall {
    int64_t frame = 0;
    std::string call;
    std::string arg;
};

class DesktopAdNetwork final : public AdNetwork {
public:
    using AdNetwork::AdNetwork;

    void startSession(std::string_view appKey) override;
    void loadModule(std::string_view locationCode) override;
    void initDisplayAd(std::string_view sectionId, AdFormat format) override;
    void cacheAd() override;
    void loadAd() override;

    // Module loads fail (the configuration's failModuleLoads is the start value).
    void setFailModuleLoads(bool f) { fail_ = f; }
    bool failModuleLoads() const { return fail_; }

    // The calls, oldest first; past kMaxCalls the oldest quarter goes.
    const std::vector<AdNetworkCall>& calls() const { return calls_; }
    static constexpr size_t kMaxCalls = 4096;
    Json callsJson() const;

private:
    void record(std::string call, std::string arg = {});
    std::vector<AdNetworkCall> calls_;
    bool fail_ = config().failModuleLoads;
    bool sessionStarted_ = false;
    std::string displaySection_;
};

} // namespace platform
